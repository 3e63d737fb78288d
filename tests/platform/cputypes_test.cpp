/*
 * Checks reading and writing the kernel's processor lists, and sorting processors into core types
 * from files under a given root. The list tests work on plain text. The core type tests write a
 * small tree into a temporary folder and pass its path as the root, so the result does not depend
 * on the machine running them.
 */
#include "platform/core/cputypes.h"

#include "fixturetree.h"

#include <gtest/gtest.h>

namespace {

// An empty line is a valid list of no processors, while malformed text gives nothing at all.
// Results come sorted and without duplicates: "5,0-1,1" gives 0, 1, 5. A number after the colon is
// a stride, so "1-6:4" gives 1 and 5. With a slash it is used/group: "0-9:2/4" has groups starting
// at 0, 4 and 8, and takes two from each.
TEST(ProcessorList, ParsesTheKernelsForm)
{
    const std::pair<const char*, std::optional<std::vector<int>>> cases[] = {
        {"0-7,16\n", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 16}},
        {"3", std::vector<int>{3}},
        {"5,0-1,1", std::vector<int>{0, 1, 5}},
        {"\n", std::vector<int>{}},
        {"0-", std::nullopt},
        {"7-3", std::nullopt},
        {"0,,2", std::nullopt},
        {"a-b", std::nullopt},
        {"-1", std::nullopt},
        {"0-99999999", std::nullopt}, // not a machine's
        {"0-7:2,9", std::vector<int>{0, 2, 4, 6, 9}},
        {"1-6:4", std::vector<int>{1, 5}},
        {"0-3:0", std::nullopt},
        {"0:2", std::nullopt},
        {"1 ,2", std::nullopt},
        {"0x1", std::nullopt},
        // The kernel's groups: the first `used` of each group, the last one cut at the range's end.
        {"0-1:1/2", std::vector<int>{0}},
        {"0-9:2/4", std::vector<int>{0, 1, 4, 5, 8, 9}},
        {"2-6:3/3,0", std::vector<int>{0, 2, 3, 4, 5, 6}},
        {"0-7:0/4", std::vector<int>{}},
        {"0-7:5/4", std::nullopt}, // more used than the group holds
        {"0-7:1/0", std::nullopt},
        {"0-7:/2", std::nullopt},
        {"0-7:2/", std::nullopt},
        {"0:1/2", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(platform::parseProcessorList(QString::fromLatin1(text)), expected) << text;
}

// Neighbours join into a range even when there are only two, as 10-11; a lone processor stands by
// itself.
TEST(ProcessorList, WrittenAsTheKernelDoes)
{
    EXPECT_EQ(platform::processorListText({0, 1, 2, 3, 8, 10, 11}), "0-3,8,10-11");
    EXPECT_EQ(platform::processorListText({5}), "5");
    EXPECT_EQ(platform::processorListText({}), "");
}

struct TypeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Paths are relative to the root; nullopt in place of the contents stands for a file that
    // cannot be read.
    FixtureFiles files;
    // Empty when the tree does not tell at least two types apart.
    std::vector<platform::CoreType> expected;
};

// Both hybrid lists must be present, readable and well formed, or no types are expected; one bad
// capacity likewise discards the good one. Types come fastest first, not by processor number:
// capacity 1024 on processors 2 and 3 precedes 446 on 0 and 1. The cpufreq entry there also begins
// with "cpu" but is no processor.
std::vector<TypeCase> typeCases()
{
    return {
        {"IntelHybrid",
         {{"sys/devices/cpu_core/cpus", "0-7\n"}, {"sys/devices/cpu_atom/cpus", "8-15\n"}},
         {{"performance cores", {0, 1, 2, 3, 4, 5, 6, 7}}, {"efficiency cores", {8, 9, 10, 11, 12, 13, 14, 15}}}},
        {"ArmBigLittle", // the big cores numbered last, as on many phones' chips
         {{"sys/devices/system/cpu/cpu0/cpu_capacity", "446\n"},
          {"sys/devices/system/cpu/cpu1/cpu_capacity", "446\n"},
          {"sys/devices/system/cpu/cpu2/cpu_capacity", "1024\n"},
          {"sys/devices/system/cpu/cpu3/cpu_capacity", "1024\n"},
          {"sys/devices/system/cpu/cpufreq/policy0/scaling_cur_freq", "1800000\n"}},
         {{"capacity 1024", {2, 3}}, {"capacity 446", {0, 1}}}},
        {"ArmUniform",
         {{"sys/devices/system/cpu/cpu0/cpu_capacity", "1024\n"},
          {"sys/devices/system/cpu/cpu1/cpu_capacity", "1024\n"}},
         {}},
        {"NoFiles", {{"sys/devices/system/cpu/online", "0-1\n"}}, {}},
        {"HybridWithOneKindOnly", {{"sys/devices/cpu_core/cpus", "0-3\n"}}, {}},
        {"HybridListMalformed", {{"sys/devices/cpu_core/cpus", "0-3\n"}, {"sys/devices/cpu_atom/cpus", "4-x\n"}}, {}},
        {"HybridListUnreadable",
         {{"sys/devices/cpu_core/cpus", "0-3\n"}, {"sys/devices/cpu_atom/cpus", std::nullopt}},
         {}},
        {"CapacityMalformed",
         {{"sys/devices/system/cpu/cpu0/cpu_capacity", "1024\n"},
          {"sys/devices/system/cpu/cpu1/cpu_capacity", "big\n"}},
         {}},
    };
}

class CoreTypes : public testing::TestWithParam<TypeCase> {};

TEST_P(CoreTypes, FromTheTree)
{
    const QTemporaryDir root;
    writeFixture(root, GetParam().files);
    const std::vector<platform::CoreType> types = platform::coreTypes(root.path());
    // Must stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(types.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].name, GetParam().expected[i].name);
        EXPECT_EQ(types[i].processors, GetParam().expected[i].processors);
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, CoreTypes, testing::ValuesIn(typeCases()),
                         [](const testing::TestParamInfo<TypeCase>& c) { return c.param.name; });

} // namespace
