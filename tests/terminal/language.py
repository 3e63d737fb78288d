#!/usr/bin/env python3
"""The terminal in one language: English in the C locale, Russian under
LANG=ru_RU.UTF-8, throughout a run, --help, a refusal and --compare's exports
and picture. The report file is the report window's Russian either way.

language.py BRONTEL [TestClass ...]"""
import json
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminalrun as support  # noqa: E402
from terminalrun import run  # noqa: E402

RUSSIAN = "ru_RU.UTF-8"
CYRILLIC = re.compile("[\u0400-\u04ff]")


def english_throughout(case, text):
    """No Cyrillic letter outside the machine's own names (the processor's
    and the system's, which the fact lines quote)."""
    for line in text.split("\n"):
        if line.startswith(("processor: ", "system: ")):
            continue
        case.assertIsNone(CYRILLIC.search(line), line)


def result(test, times):
    """A result file as --run --json writes it, of one test."""
    return {"format": 1, "program": {"name": "Brontel", "version": "1.1.0.0"}, "workloadsRevision": 2,
            "system": {"processor": "Xeon", "os": "Debian GNU/Linux 12 (bookworm)", "kernel": "linux 6.1.0",
                       "architecture": "x86_64", "logicalProcessors": 2, "hypervisor": True},
            "threads": 1, "repetitions": len(times), "cancelled": False,
            "tests": [{"test": test, "score": int(1e10 / (sum(times) / len(times))), "repetitionsUs": times}]}


class Run(unittest.TestCase):
    """A run of test 3 with a report file: standard output and error in the
    locale's language, the file in the report window's Russian."""

    def run_in(self, lang, folder):
        path = os.path.join(folder, "report.txt")
        done = run("--run", "--tests", "3", "--report", path, lang=lang)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(path, "rb") as f:
            saved = f.read().decode("cp1251").split("\r\n")
        return done.stdout.decode(), done.stderr.decode(), saved

    def test_english(self):
        with tempfile.TemporaryDirectory() as folder:
            shown, errors, saved = self.run_in(None, folder)
        english_throughout(self, shown)
        english_throughout(self, errors)
        self.assertIn("\nResults:\n", shown)
        self.assertIn("\nTest 3 - filling tables: ", shown)
        self.assertTrue(errors.startswith("test 3, repetition 1 of 1\nfinished\n"), errors)
        self.assertEqual(saved[2:4], ["Результаты:", "Общий результат: н/а"])

    def test_russian(self):
        with tempfile.TemporaryDirectory() as folder:
            shown, errors, saved = self.run_in(RUSSIAN, folder)
        lines = shown.split("\n")
        self.assertEqual(lines[2], "логических процессоров: %d, физических ядер: %d"
                         % (os.cpu_count(), support.physical_cores()))
        self.assertEqual(lines[4], "потоков: 1")
        # Standard output's report is the file's, line for line.
        self.assertEqual(lines[6:17], saved[:11])
        self.assertTrue(errors.startswith("тест 3, повторение 1 из 1\nготово\n"), errors)
        for line in errors.split("\n")[2:-1]:  # the notes after the progress
            self.assertTrue(line.startswith("brontel: "), line)
            self.assertIsNotNone(CYRILLIC.search(line), line)


class Help(unittest.TestCase):
    def test_english(self):
        done = run("--help")
        self.assertEqual(done.returncode, 0)
        shown = done.stdout.decode()
        english_throughout(self, shown)
        for words in ("Run the tests in the terminal.", "\nTests:\n  1  simple calculations: 32-bit integer "
                      "arithmetic\n", "\nExit status:\n", "\nExamples:\n"):
            self.assertIn(words, shown)

    def test_russian(self):
        done = run("--help", lang=RUSSIAN)
        self.assertEqual(done.returncode, 0)
        shown = done.stdout.decode()
        for words in ("Запустить тесты в терминале.", "\nТесты:\n  1  Простые вычисления: 32-битная "
                      "целочисленная арифметика\n", "\nКод завершения:\n", "\nПримеры:\n",
                      "  2    неверный параметр"):
            self.assertIn(words, shown)
        # Every option's help is Russian: its line or the one it goes on in.
        for option in ("--tests", "--threads", "--report", "--burn-in", "--compare", "--prometheus"):
            line = next(line for line in shown.split("\n") if line.lstrip().startswith(option))
            self.assertIsNotNone(CYRILLIC.search(line), line)


class Refusals(unittest.TestCase):
    """The terminal's own refusals and the ones it passes on from the
    database, each in the locale's language with the pointer to --help."""

    def test_each_in_its_language(self):
        with tempfile.TemporaryDirectory() as folder:
            not_a_database = os.path.join(folder, "database.btl")
            with open(not_a_database, "wb") as f:
                f.write(b"not a database\r\n")
            cases = [
                (["--run", "--tests", "1", "--save-result", "PC"],
                 "brontel: --save-result adds a run of all five tests: leave out --tests.\n",
                 "brontel: --save-result добавляет только прогон всех пяти тестов: уберите --tests.\n"),
                (["--run", "--threads", "many"], "brontel: --threads takes a number from 1 to ",
                 "brontel: --threads принимает число от 1 до "),
                (["--run", "--save-result", "PC", "--database", not_a_database], "does not read as a database",
                 "не читается как база данных"),
                (["--run", "--warmup", "many"], "brontel: --warmup takes a number from 0 to 100, not 'many'.\n",
                 "brontel: --warmup принимает число от 0 до 100, а не 'many'.\n"),
                (["--run", "--force"], "brontel: --force saves a contended result with --save-result: use it with",
                 "brontel: --force сохраняет через --save-result результат, измеренный под чужой нагрузкой"),
            ]
            for args, english, russian in cases:
                for lang, expected, pointer in ((None, english, "Try 'brontel --help' for more information.\n"),
                                                (RUSSIAN, russian, "Подробнее: 'brontel --help'.\n")):
                    with self.subTest(args=args, lang=lang):
                        done = run(*args, lang=lang)
                        self.assertEqual(done.returncode, 2, done.stderr)
                        errors = done.stderr.decode()
                        self.assertIn(expected, errors)
                        self.assertTrue(errors.endswith(pointer), errors)
                        if lang is None:
                            english_throughout(self, errors)


class Compare(unittest.TestCase):
    """--compare's text, its CSV and Markdown tables and its picture."""

    def compare_in(self, lang):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for name, times in (("a.json", [100_000, 101_000, 99_000]), ("b.json", [120_000, 121_000, 119_000])):
                paths.append(os.path.join(folder, name))
                with open(paths[-1], "w") as f:
                    json.dump(result(3, times), f)
            outputs = [os.path.join(folder, name) for name in ("c.csv", "c.md", "c.svg")]
            done = run("--compare", *paths, "--export-csv", outputs[0], "--export-markdown", outputs[1],
                       "--plot", outputs[2], lang=lang)
            self.assertEqual(done.returncode, 0, done.stderr)
            files = []
            for path in outputs:
                with open(path, encoding="utf-8") as f:
                    files.append(f.read())
            return done.stdout.decode(), *files

    def test_english(self):
        shown, csv, markdown, svg = self.compare_in(None)
        for text in (shown, csv, markdown, svg):
            english_throughout(self, text)
        self.assertIn("test 3, filling tables:\n", shown)
        self.assertIn("1.20× the time (score ×0.83), 95 % CI", shown)
        self.assertTrue(csv.startswith("test,title,threads,file,"), csv)
        self.assertIn(",filling tables,", csv)
        self.assertTrue(markdown.startswith("| test | title | threads | file |"), markdown)
        self.assertIn(">Brontel comparison<", svg)

    def test_russian(self):
        shown, csv, markdown, svg = self.compare_in(RUSSIAN)
        self.assertIn("тест 3, Заполнение таблиц:\n", shown)
        self.assertIn("1.20× времени (балл ×0.83), 95 % ДИ", shown)
        # The CSV's columns keep their names for the programs that read them.
        self.assertTrue(csv.startswith("test,title,threads,file,"), csv)
        self.assertIn(",Заполнение таблиц,", csv)
        self.assertTrue(markdown.startswith("| тест | название | потоки | файл |"), markdown)
        self.assertIn(">Сравнение Brontel<", svg)
        self.assertIn(">Заполнение таблиц<", svg)


if __name__ == "__main__":
    support.take_arguments("PROGRAM")
    unittest.main()
