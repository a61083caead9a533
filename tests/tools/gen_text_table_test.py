#!/usr/bin/env python3
"""The text-table generator refuses bad tables: one row per kind of fault.

Usage: gen_text_table_test.py <path of gen_text_table.py>
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None

GOOD_EN = {"appName": "App", "common": {"ok": "OK", "left": {"@params": {"n": "int"}, "@text": "{n} left"}}}
GOOD_ZH = {"appName": "应用", "common": {"ok": "确定", "left": {"@params": {"n": "int"}, "@text": "剩{n}个"}}}
OTHER = {"common": {"ok": "Fine"}}
OTHER_ZH = {"common": {"ok": "好"}}


def with_change(table, section, key, value):
    copy = json.loads(json.dumps(table))
    if section is None:
        copy[key] = value
    else:
        copy[section][key] = value
    return copy


def without(table, section, key):
    copy = json.loads(json.dumps(table))
    del copy[section][key]
    return copy


# (name, en table or raw text, zh table or raw text, part of the expected message)
CASES = [
    ("key_missing_in_chinese", GOOD_EN, without(GOOD_ZH, "common", "ok"), "zh_CN lacks common.ok"),
    ("key_only_in_chinese", GOOD_EN, with_change(GOOD_ZH, "common", "extra", "多"), "zh_CN has keys that en lacks: common.extra"),
    ("parameter_renamed", GOOD_EN, with_change(GOOD_ZH, "common", "left", {"@params": {"m": "int"}, "@text": "剩{m}个"}),
     "parameters differ"),
    ("parameter_type_differs", GOOD_EN, with_change(GOOD_ZH, "common", "left", {"@params": {"n": "text"}, "@text": "剩{n}个"}),
     "parameters differ"),
    ("parameters_only_in_one_locale", GOOD_EN, with_change(GOOD_ZH, "common", "left", "剩几个"), "parameters differ"),
    ("undeclared_placeholder", with_change(GOOD_EN, "common", "left", {"@params": {"n": "int"}, "@text": "{n} of {total}"}),
     GOOD_ZH, "placeholder \"total\" is not declared"),
    ("unclosed_placeholder", with_change(GOOD_EN, "common", "left", {"@params": {"n": "int"}, "@text": "{n left"}),
     GOOD_ZH, "not closed"),
    ("lone_closing_brace", with_change(GOOD_EN, "common", "left", {"@params": {"n": "int"}, "@text": "{n} }left"}),
     GOOD_ZH, "lone"),
    ("unknown_parameter_type", with_change(GOOD_EN, "common", "left", {"@params": {"n": "float"}, "@text": "{n}"}),
     GOOD_ZH, "has type \"float\""),
    ("no_parameters_declared", with_change(GOOD_EN, "common", "left", {"@params": {}, "@text": "left"}),
     GOOD_ZH, "at least one parameter"),
    ("reference_to_missing_key", with_change(GOOD_EN, "common", "ok", {"@ref": "other:common.nope"}),
     GOOD_ZH, "\"other:common.nope\" does not exist"),
    ("reference_to_unknown_package", with_change(GOOD_EN, "common", "ok", {"@ref": "nobody:common.ok"}),
     GOOD_ZH, "no table of package \"nobody\""),
    ("references_in_a_circle", with_change(with_change(GOOD_EN, "common", "ok", {"@ref": "common.again"}),
                                           "common", "again", {"@ref": "common.ok"}),
     with_change(GOOD_ZH, "common", "again", "再"), "circle"),
    ("reference_with_more_fields", with_change(GOOD_EN, "common", "ok", {"@ref": "other:common.ok", "@text": "x"}),
     GOOD_ZH, "holds only"),
    ("nested_section", with_change(GOOD_EN, "common", "inner", {"deeper": "x"}), GOOD_ZH, "do not nest"),
    ("key_not_an_identifier", with_change(GOOD_EN, "common", "two words", "x"), GOOD_ZH, "no key name"),
    ("section_not_an_identifier", with_change(GOOD_EN, None, "9lives", {"a": "x"}), GOOD_ZH, "no key or section name"),
    ("empty_section", with_change(GOOD_EN, None, "empty", {}), GOOD_ZH, "is empty"),
    ("number_as_text", with_change(GOOD_EN, "common", "ok", 5), GOOD_ZH, "must be a string or an object"),
    ("duplicate_key", '{"common": {"ok": "OK", "ok": "Again"}, "appName": "App"}', GOOD_ZH, "appears twice"),
    ("not_json", '{"common": ', GOOD_ZH, "not valid JSON"),
    ("not_an_object", '["OK"]', GOOD_ZH, "must be a JSON object"),
]


def write_table(folder, en, zh):
    os.makedirs(folder, exist_ok=True)
    for name, table in (("en.json", en), ("zh_CN.json", zh)):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(table if isinstance(table, str) else json.dumps(table, ensure_ascii=False))


def run_generator(root, en, zh):
    write_table(os.path.join(root, "table"), en, zh)
    write_table(os.path.join(root, "other"), OTHER, OTHER_ZH)
    out = os.path.join(root, "out")
    return subprocess.run(
        [sys.executable, GENERATOR, "--package", "sample", "--namespace", "sample",
         "--dir", os.path.join(root, "table"), "--ref", "other=" + os.path.join(root, "other"),
         "--out", out, "--include", "sample/i18n"],
        capture_output=True, text=True), out


class Refusals(unittest.TestCase):
    def test_good_table_is_generated(self):
        with tempfile.TemporaryDirectory() as root:
            result, out = run_generator(root, GOOD_EN, GOOD_ZH)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(sorted(os.listdir(out)), ["strings.g.cpp", "strings.g.h", "strings_en.g.cpp",
                                                       "strings_test.g.cpp", "strings_zh_cn.g.cpp"])
            # The locale parameter of the generated test prints its name, found next to the type.
            with open(os.path.join(out, "strings_test.g.cpp"), encoding="utf-8") as f:
                test_source = f.read()
            self.assertIn("namespace sample {\n\n// The locale's name where a test prints its parameter.\n"
                          "static void PrintTo(const AppLocale& locale, std::ostream* out)", test_source)

    def test_bad_tables_are_refused(self):
        for name, en, zh, message in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                result, out = run_generator(root, en, zh)
                self.assertEqual(result.returncode, 1, f"{name}: {result.stderr}")
                self.assertIn(message, result.stderr, name)
                self.assertFalse(os.path.exists(out), f"{name}: wrote files")


if __name__ == "__main__":
    GENERATOR = sys.argv.pop(1)
    unittest.main()
