#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // --help's usage line names the program the application object holds.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
