#!/usr/bin/env python3
"""Turns one package's text table (i18n/en.json and i18n/zh_CN.json) into C++.

Table data: a JSON object in table order. A string value is a top-level text; an object value is
a section whose members are its keys (sections do not nest). A key's value is one of:
  "text"                                   a plain text
  {"@params": {"name": "text"|"int"},      a text with parameters: "{name}" marks a parameter,
   "@text": "... {name} ..."}              "{{" and "}}" literal braces
  {"@ref": "package:section.key"}          the text of that key in another package's table
                                           ("section.key" alone: this package), same locale
Both locales must hold the same key paths with the same parameters. Anything else is refused
with a message on stderr and exit status 1; nothing is written then.
"""

import argparse
import json
import os
import re
import sys

LOCALES = [
    # (enumeration value, file, language code, country code, class suffix)
    ("en", "en.json", "en", "", "En"),
    ("zhCn", "zh_CN.json", "zh", "CN", "ZhCn"),
]
PARAM_TYPES = {"text": "nas_i18n::TextArg", "int": "nas_i18n::WholeNumberArg"}
IDENTIFIER = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")
# C++ keywords, alternative tokens and Qt's keyword macros: such a key gets a trailing "_".
RESERVED = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
nullptr operator or or_eq private protected public register reinterpret_cast requires return
short signed sizeof static static_assert static_cast struct switch template this thread_local
throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
xor xor_eq signals slots emit foreach forever meta
""".split())


class TableError(Exception):
    pass


def reject_duplicates(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise TableError(f"key \"{key}\" appears twice in one object")
        seen[key] = value
    return seen


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f, object_pairs_hook=reject_duplicates)
    except OSError as e:
        raise TableError(f"{path}: cannot be read ({e.strerror})")
    except json.JSONDecodeError as e:
        raise TableError(f"{path}: not valid JSON ({e.msg}, line {e.lineno})")
    except TableError as e:
        raise TableError(f"{path}: {e}")
    if not isinstance(data, dict):
        raise TableError(f"{path}: the table must be a JSON object")
    return data


def parse_template(path, key, template, declared):
    """The pieces of a template: ("lit", text) and ("param", name)."""
    pieces = []
    literal = []
    i = 0
    while i < len(template):
        c = template[i]
        if c in "{}" and template[i + 1:i + 2] == c:
            literal.append(c)
            i += 2
            continue
        if c == "}":
            raise TableError(f"{path}: {key}: a lone \"}}\" (write \"}}}}\" for a brace)")
        if c == "{":
            end = template.find("}", i)
            if end < 0:
                raise TableError(f"{path}: {key}: a placeholder is not closed")
            name = template[i + 1:end]
            if not IDENTIFIER.match(name):
                raise TableError(f"{path}: {key}: \"{{{name}}}\" is no placeholder name")
            if name not in declared:
                raise TableError(f"{path}: {key}: placeholder \"{name}\" is not declared in @params")
            if literal:
                pieces.append(("lit", "".join(literal)))
                literal = []
            pieces.append(("param", name))
            i = end + 1
            continue
        literal.append(c)
        i += 1
    if literal:
        pieces.append(("lit", "".join(literal)))
    return pieces


class Entry:
    """One key of one locale: its text pieces and parameters (after references are resolved)."""

    def __init__(self, params, pieces, has_params):
        self.params = params          # ordered dict name -> type
        self.pieces = pieces
        self.has_params = has_params


def read_value(path, key, value):
    """(Entry or None, reference or None) for one key's JSON value."""
    if isinstance(value, str):
        return Entry({}, [("lit", value)] if value else [], False), None
    if not isinstance(value, dict):
        raise TableError(f"{path}: {key}: a text must be a string or an object")
    if "@ref" in value:
        if set(value) != {"@ref"} or not isinstance(value["@ref"], str):
            raise TableError(f"{path}: {key}: a reference holds only \"@ref\" with a key path")
        return None, value["@ref"]
    if set(value) != {"@params", "@text"}:
        raise TableError(f"{path}: {key}: a text with parameters holds \"@params\" and \"@text\" only")
    params = value["@params"]
    template = value["@text"]
    if not isinstance(params, dict) or not params or not isinstance(template, str):
        raise TableError(f"{path}: {key}: \"@params\" must name at least one parameter and \"@text\" be a string")
    for name, kind in params.items():
        if not IDENTIFIER.match(name) or name in RESERVED:
            raise TableError(f"{path}: {key}: \"{name}\" is no parameter name")
        if kind not in PARAM_TYPES:
            raise TableError(f"{path}: {key}: parameter \"{name}\" has type \"{kind}\" (\"text\" or \"int\")")
    return Entry(dict(params), parse_template(path, key, template, params), True), None


def read_table(path):
    """The table of one locale: (order, entries, refs). order lists (section or None, key)."""
    data = load_json(path)
    order = []
    entries = {}
    refs = {}
    for name, value in data.items():
        if not IDENTIFIER.match(name):
            raise TableError(f"{path}: \"{name}\" is no key or section name")
        if isinstance(value, dict) and not any(k.startswith("@") for k in value):
            if not value:
                raise TableError(f"{path}: section \"{name}\" is empty")
            for key, text in value.items():
                if not IDENTIFIER.match(key):
                    raise TableError(f"{path}: {name}: \"{key}\" is no key name")
                if isinstance(text, dict) and not any(k.startswith("@") for k in text):
                    raise TableError(f"{path}: {name}.{key}: sections do not nest")
                path_key = f"{name}.{key}"
                entry, ref = read_value(path, path_key, text)
                order.append((name, key))
                entries[path_key] = entry
                if ref is not None:
                    refs[path_key] = ref
        else:
            entry, ref = read_value(path, name, value)
            order.append((None, name))
            entries[name] = entry
            if ref is not None:
                refs[name] = ref
    return order, entries, refs


def resolve(package, tables, locale_file):
    """Replaces every reference by the entry it names (chains followed, cycles refused)."""
    own = tables[package][locale_file]

    def lookup(pkg, key, trail):
        if pkg not in tables:
            raise TableError(f"{package}/{locale_file}: {trail[0]}: no table of package \"{pkg}\" was given")
        _, entries, refs = tables[pkg][locale_file]
        if key not in entries:
            raise TableError(f"{package}/{locale_file}: {trail[0]}: \"{pkg}:{key}\" does not exist")
        if key in refs:
            target = refs[key]
            tpkg, tkey = (target.split(":", 1) if ":" in target else (pkg, target))
            if f"{tpkg}:{tkey}" in trail:
                raise TableError(f"{package}/{locale_file}: {trail[0]}: references go round in a circle")
            return lookup(tpkg, tkey, trail + [f"{tpkg}:{tkey}"])
        return entries[key]

    order, entries, refs = own
    for key, target in refs.items():
        tpkg, tkey = (target.split(":", 1) if ":" in target else (package, target))
        if not tpkg or not tkey:
            raise TableError(f"{package}/{locale_file}: {key}: \"{target}\" is no reference")
        entries[key] = lookup(tpkg, tkey, [key, f"{tpkg}:{tkey}"])


def check_locales(package, order_en, entries_en, order_zh, entries_zh):
    keys_en = {(s, k) for s, k in order_en}
    keys_zh = {(s, k) for s, k in order_zh}

    def path(sk):
        return f"{sk[0]}.{sk[1]}" if sk[0] else sk[1]

    missing = sorted(path(k) for k in keys_en - keys_zh)
    extra = sorted(path(k) for k in keys_zh - keys_en)
    if missing:
        raise TableError(f"{package}: zh_CN lacks {', '.join(missing)}")
    if extra:
        raise TableError(f"{package}: zh_CN has keys that en lacks: {', '.join(extra)}")
    for sk in order_en:
        p = path(sk)
        a, b = entries_en[p], entries_zh[p]
        if a.has_params != b.has_params or a.params != b.params:
            raise TableError(f"{package}: {p}: the parameters differ between en and zh_CN")
    sections = []
    for s, k in order_en:
        if s is not None and s in {kk for ss, kk in order_en if ss is None}:
            raise TableError(f"{package}: \"{s}\" is both a section and a top-level key")
        if s is not None and s not in sections:
            sections.append(s)
    return sections


# ---- C++ output -------------------------------------------------------------------------------

def cpp_string(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == "\"":
            out.append("\\\"")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\t":
            out.append("\\t")
        elif code < 0x20 or code == 0x7f:
            out.append(f"\\{code:03o}")
        elif ch == "?":
            out.append("\\?")
        else:
            out.append(ch)
    return "\"" + "".join(out) + "\""


def ident(name):
    return name + "_" if name in RESERVED else name


def upper_first(name):
    return name[0].upper() + name[1:]


def args_struct(section, key):
    return f"{upper_first(section) if section else ''}{upper_first(key)}Args"


def section_class(section, suffix):
    return f"Translations{upper_first(section)}{suffix}"


def template_text(entry):
    """The flat record's text: braces doubled, parameters as {name}."""
    parts = []
    for kind, value in entry.pieces:
        if kind == "lit":
            parts.append(value.replace("{", "{{").replace("}", "}}") if entry.has_params else value)
        else:
            parts.append("{" + value + "}")
    return "".join(parts)


def member_decl(section, key, entry):
    if entry.has_params:
        return f"QString {ident(key)}(const {args_struct(section, key)}& args) const"
    return f"QString {ident(key)}() const"


def member_body(entry):
    if not entry.has_params:
        text = "".join(v for _, v in entry.pieces)
        return f"return QStringLiteral({cpp_string(text)});"
    parts = []
    for kind, value in entry.pieces:
        parts.append(f"QStringLiteral({cpp_string(value)})" if kind == "lit" else f"args.{value}.text()")
    if not parts:
        return "return QString();"
    if len(parts) == 1:
        return f"return QString({parts[0]});"
    return f"return {' + '.join(parts)};"


def gen_header(ns, package, order, entries, sections, source):
    top = [k for s, k in order if s is None]
    lines = [
        f"// Generated by tools/gen_text_table.py from {source}; do not edit.",
        "#pragma once",
        "",
        "#include \"nas_i18n/app_locale_utils.h\"",
        "#include \"nas_i18n/flat_entry.h\"",
        "#include \"nas_i18n/locale_settings.h\"",
        "#include \"nas_i18n/text_arg.h\"",
        "#include \"nas_i18n/translation_provider.h\"",
        "",
        "#include <QCoro/QCoroTask>",
        "#include <QString>",
        "",
        "#include <memory>",
        "#include <span>",
        "",
        "class QWidget;",
        "",
        f"namespace {ns} {{",
        "",
        "enum class AppLocale { en, zhCn };",
        "",
        "// \"AppLocale.en\" or \"AppLocale.zhCn\".",
        "QString toString(AppLocale locale);",
        "",
        "struct TranslationMetadata {",
        "    AppLocale locale;",
        "    nas_i18n::FlatEntry (*flatLookup)(QStringView keyPath);",
        "};",
        "",
        "// The named arguments of the texts with parameters.",
    ]
    for s, k in order:
        p = f"{s}.{k}" if s else k
        e = entries[p]
        if e.has_params:
            fields = " ".join(f"{PARAM_TYPES[t]} {ident(n)};" for n, t in e.params.items())
            lines.append(f"struct {args_struct(s, k)} {{ {fields} }};")
    lines.append("")
    for s in sections:
        cls = section_class(s, "En")
        lines += [
            f"class {cls} {{",
            "public:",
            f"    {cls}() = default;",
            f"    {cls}(const {cls}&) = delete;",
            f"    {cls}& operator=(const {cls}&) = delete;",
            f"    virtual ~{cls}();",
            "",
        ]
        for ss, k in order:
            if ss == s:
                lines.append(f"    virtual {member_decl(s, k, entries[f'{s}.{k}'])};")
        lines += ["};", ""]
    lines += [
        "// The table in English; TranslationsZhCn overrides every text. Section objects are made on",
        "// first access and kept.",
        "class Translations {",
        "public:",
        "    Translations();",
        "    Translations(const Translations&) = delete;",
        "    Translations& operator=(const Translations&) = delete;",
        "    virtual ~Translations();",
        "",
        "    const TranslationMetadata& meta() const { return meta_; }",
        "    // The flat lookup of a key path (\"section.key\", or a top-level key).",
        "    nas_i18n::FlatEntry operator[](QStringView keyPath) const { return meta_.flatLookup(keyPath); }",
        "",
    ]
    for s in sections:
        lines.append(f"    const {section_class(s, 'En')}& {ident(s)}() const;")
    for k in top:
        lines.append(f"    virtual {member_decl(None, k, entries[k])};")
    lines += [
        "",
        "protected:",
        "    explicit Translations(const TranslationMetadata& meta);",
    ]
    for s in sections:
        cls = section_class(s, "En")
        lines.append(f"    virtual std::unique_ptr<{cls}> make{upper_first(s)}() const;")
    lines += ["", "private:", "    TranslationMetadata meta_;"]
    for s in sections:
        lines.append(f"    mutable std::unique_ptr<{section_class(s, 'En')}> {s}_;")
    lines += ["};", "", "class TranslationsZhCn final : public Translations {", "public:", "    TranslationsZhCn();"]
    for k in top:
        lines.append(f"    {member_decl(None, k, entries[k])} override;")
    lines += ["", "protected:"]
    for s in sections:
        lines.append(f"    std::unique_ptr<{section_class(s, 'En')}> make{upper_first(s)}() const override;")
    lines += [
        "};",
        "",
        "nas_i18n::FlatEntry flatLookupEn(QStringView keyPath);",
        "nas_i18n::FlatEntry flatLookupZhCn(QStringView keyPath);",
        "",
        "// The root table of a locale. The texts are compiled in, so both always succeed.",
        "QCoro::Task<std::unique_ptr<Translations>> build(AppLocale locale);",
        "std::unique_ptr<Translations> buildSync(AppLocale locale);",
        "",
        "struct PackageTraits {",
        "    using Locale = AppLocale;",
        "    using Root = Translations;",
        "    static QString package();",
        "    static std::span<const nas_i18n::LocaleCodes> codes();",
        f"    static QCoro::Task<std::unique_ptr<Translations>> build(AppLocale locale) {{ return {ns}::build(locale); }}",
        f"    static std::unique_ptr<Translations> buildSync(AppLocale locale) {{ return {ns}::buildSync(locale); }}",
        "};",
        "",
        "using LocaleSettings = nas_i18n::LocaleSettingsOf<PackageTraits>;",
        "using AppLocaleUtils = nas_i18n::AppLocaleUtilsOf<PackageTraits>;",
        "using TranslationProvider = nas_i18n::TranslationProviderOf<PackageTraits>;",
        "",
        "// The table of the current locale (English while that is not built).",
        "const Translations& t();",
        "// The table of the nearest TranslationProvider of this package above `context`.",
        "const Translations& t(const QWidget* context);",
        "",
        f"}} // namespace {ns}",
        "",
    ]
    return "\n".join(lines)


def gen_common(ns, package, sections, header):
    lines = [
        "// Generated by tools/gen_text_table.py; do not edit.",
        f"#include \"{header}\"",
        "",
        "#include <array>",
        "",
        f"namespace {ns} {{",
        "",
        "QString toString(AppLocale locale)",
        "{",
        "    return locale == AppLocale::zhCn ? QStringLiteral(\"AppLocale.zhCn\") : QStringLiteral(\"AppLocale.en\");",
        "}",
        "",
        f"QString PackageTraits::package() {{ return QStringLiteral({cpp_string(package)}); }}",
        "",
        "std::span<const nas_i18n::LocaleCodes> PackageTraits::codes()",
        "{",
        "    static const std::array<nas_i18n::LocaleCodes, 2> codes {",
        "        nas_i18n::LocaleCodes { QStringLiteral(\"en\"), {}, {} },",
        "        nas_i18n::LocaleCodes { QStringLiteral(\"zh\"), {}, QStringLiteral(\"CN\") },",
        "    };",
        "    return codes;",
        "}",
        "",
        "std::unique_ptr<Translations> buildSync(AppLocale locale)",
        "{",
        "    if (locale == AppLocale::zhCn) {",
        "        return std::make_unique<TranslationsZhCn>();",
        "    }",
        "    return std::make_unique<Translations>();",
        "}",
        "",
        "QCoro::Task<std::unique_ptr<Translations>> build(AppLocale locale)",
        "{",
        "    co_return buildSync(locale);",
        "}",
        "",
        "const Translations& t() { return nas_i18n::globalTable<PackageTraits>(); }",
        "const Translations& t(const QWidget* context) { return nas_i18n::contextTable<PackageTraits>(context); }",
        "",
        "Translations::Translations()",
        "    : Translations(TranslationMetadata { AppLocale::en, &flatLookupEn })",
        "{",
        "}",
        "",
        "Translations::Translations(const TranslationMetadata& meta)",
        "    : meta_(meta)",
        "{",
        "}",
        "",
        "Translations::~Translations() = default;",
        "",
    ]
    for s in sections:
        cls = section_class(s, "En")
        lines += [
            f"{cls}::~{cls}() = default;",
            "",
            f"const {cls}& Translations::{ident(s)}() const",
            "{",
            f"    if (!{s}_) {{",
            f"        {s}_ = make{upper_first(s)}();",
            "    }",
            f"    return *{s}_;",
            "}",
            "",
        ]
    lines += [f"}} // namespace {ns}", ""]
    return "\n".join(lines)


def flat_records(order, entries):
    rows = []
    for s, k in order:
        p = f"{s}.{k}" if s else k
        rows.append((p, entries[p]))
    rows.sort(key=lambda r: r[0].encode("utf-16-be"))
    out = []
    for p, e in rows:
        params = " ".join(e.params)
        out.append(f"    {{ u{cpp_string(p)}, u{cpp_string(template_text(e))}, u{cpp_string(params)}, "
                   f"{'true' if e.has_params else 'false'} }},")
    return out


def gen_locale(ns, locale, order, entries, sections, header):
    value, _, _, _, suffix = locale
    zh = suffix != "En"
    top = [k for s, k in order if s is None]
    lines = [
        "// Generated by tools/gen_text_table.py; do not edit.",
        f"#include \"{header}\"",
        "",
        "#include <array>",
        "",
        f"namespace {ns} {{",
        "",
    ]
    if zh:
        lines.append("namespace {")
        lines.append("")
        for s in sections:
            base = section_class(s, "En")
            cls = section_class(s, suffix)
            lines += [f"class {cls} final : public {base} {{", "public:"]
            for ss, k in order:
                if ss == s:
                    e = entries[f"{s}.{k}"]
                    lines.append(f"    {member_decl(s, k, e)} override {{ {member_body(e)} }}")
            lines += ["};", ""]
        lines += ["} // namespace", ""]
    else:
        for s in sections:
            cls = section_class(s, "En")
            for ss, k in order:
                if ss == s:
                    e = entries[f"{s}.{k}"]
                    decl = member_decl(s, k, e).replace(f" {ident(k)}(", f" {cls}::{ident(k)}(", 1)
                    lines.append(f"{decl} {{ {member_body(e)} }}")
            lines.append("")
    # The root's top-level texts and section factories.
    root = "TranslationsZhCn" if zh else "Translations"
    if zh:
        lines += [
            "TranslationsZhCn::TranslationsZhCn()",
            "    : Translations(TranslationMetadata { AppLocale::zhCn, &flatLookupZhCn })",
            "{",
            "}",
            "",
        ]
    for k in top:
        e = entries[k]
        decl = member_decl(None, k, e).replace(f" {ident(k)}(", f" {root}::{ident(k)}(", 1)
        lines.append(f"{decl} {{ {member_body(e)} }}")
    for s in sections:
        base = section_class(s, "En")
        made = section_class(s, suffix)
        lines.append(f"std::unique_ptr<{base}> {root}::make{upper_first(s)}() const "
                     f"{{ return std::make_unique<{made}>(); }}")
    lines += [
        "",
        "namespace {",
        "",
        f"constexpr std::array<nas_i18n::FlatRecord, {len(order)}> kRecords {{ {{",
    ]
    lines += flat_records(order, entries)
    lines += [
        "} };",
        "",
        "} // namespace",
        "",
        f"nas_i18n::FlatEntry flatLookup{suffix}(QStringView keyPath)",
        "{",
        "    return nas_i18n::findRecord(kRecords, keyPath);",
        "}",
        "",
        f"}} // namespace {ns}",
        "",
    ]
    return "\n".join(lines)


def gen_test(ns, package, order, entries, header):
    name = "".join(upper_first(p) for p in package.split("_"))
    lines = [
        "// Generated by tools/gen_text_table.py; do not edit.",
        "// Every typed accessor gives the text that the flat lookup gives for its key path.",
        f"#include \"{header}\"",
        "",
        "#include <gtest/gtest.h>",
        "",
        "#include <array>",
        "#include <ostream>",
        "",
        f"namespace {ns} {{",
        "",
        "// The locale's name where a test prints its parameter.",
        "static void PrintTo(const AppLocale& locale, std::ostream* out)",
        "{",
        "    *out << toString(locale).toStdString();",
        "}",
        "",
        f"}} // namespace {ns}",
        "",
        "namespace {",
        "",
        f"using namespace {ns};",
        "",
        "struct KeyCheck {",
        "    const char16_t* keyPath;",
        "    QString (*typed)(const Translations& t);",
        "    nas_i18n::TextParams (*params)();",
        "};",
        "",
        f"const std::array<KeyCheck, {len(order)}> kChecks {{ {{",
    ]
    for s, k in order:
        p = f"{s}.{k}" if s else k
        e = entries[p]
        owner = f"t.{ident(s)}()." if s else "t."
        if e.has_params:
            inits = []
            params = []
            for i, (n, kind) in enumerate(e.params.items()):
                if kind == "int":
                    inits.append(f".{ident(n)} = {i + 1}")
                    params.append(f"{{ QStringLiteral({cpp_string(n)}), QStringLiteral(\"{i + 1}\") }}")
                else:
                    inits.append(f".{ident(n)} = QStringLiteral(\"<{n}>\")")
                    params.append(f"{{ QStringLiteral({cpp_string(n)}), QStringLiteral(\"<{n}>\") }}")
            lines.append(f"    KeyCheck {{ u{cpp_string(p)}, [](const Translations& t) {{ return {owner}{ident(k)}"
                         f"({{ {', '.join(inits)} }}); }}, [] {{ return nas_i18n::TextParams {{ {', '.join(params)} }}; }} }},")
        else:
            lines.append(f"    KeyCheck {{ u{cpp_string(p)}, [](const Translations& t) {{ return {owner}{ident(k)}(); }}, nullptr }},")
    lines += [
        "} };",
        "",
        f"class {name}AllKeys : public ::testing::TestWithParam<AppLocale> {{ }};",
        "",
        f"TEST_P({name}AllKeys, TypedAccessorEqualsFlatLookup)",
        "{",
        "    const std::unique_ptr<Translations> table = buildSync(GetParam());",
        "    ASSERT_EQ(table->meta().locale, GetParam());",
        "    for (const KeyCheck& check : kChecks) {",
        "        const QString keyPath = QString::fromUtf16(check.keyPath);",
        "        const nas_i18n::FlatEntry entry = (*table)[keyPath];",
        "        ASSERT_FALSE(entry.isNull()) << keyPath.toStdString();",
        "        const std::optional<QString> flat = check.params ? entry(check.params()) : entry.text();",
        "        ASSERT_TRUE(flat.has_value()) << keyPath.toStdString();",
        "        EXPECT_EQ(check.typed(*table), *flat) << keyPath.toStdString();",
        "    }",
        "}",
        "",
        f"INSTANTIATE_TEST_SUITE_P(Locales, {name}AllKeys, ::testing::Values(AppLocale::en, AppLocale::zhCn),",
        "    [](const ::testing::TestParamInfo<AppLocale>& testCase) {",
        "        return testCase.param == AppLocale::en ? std::string(\"en\") : std::string(\"zhCn\");",
        "    });",
        "",
        "} // namespace",
        "",
    ]
    return "\n".join(lines)


def write_file(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--package", required=True)
    parser.add_argument("--namespace", required=True)
    parser.add_argument("--dir", required=True, help="the folder with en.json and zh_CN.json")
    parser.add_argument("--out", required=True, help="folder of the generated files")
    parser.add_argument("--include", required=True, help="include path of the generated header")
    parser.add_argument("--ref", action="append", default=[], metavar="PACKAGE=DIR",
                        help="another package's table that references may name")
    parser.add_argument("--counts", action="store_true", help="print the key count per section and stop")
    args = parser.parse_args(argv)

    try:
        if not IDENTIFIER.match(args.namespace) or not IDENTIFIER.match(args.package):
            raise TableError("package and namespace must be identifiers")
        dirs = {args.package: args.dir}
        for ref in args.ref:
            pkg, sep, folder = ref.partition("=")
            if not sep or not pkg or not folder:
                raise TableError(f"--ref {ref}: expected PACKAGE=DIR")
            dirs[pkg] = folder
        tables = {}
        for pkg, folder in dirs.items():
            tables[pkg] = {}
            for _, file, *_ in LOCALES:
                tables[pkg][file] = read_table(os.path.join(folder, file))
        for _, file, *_ in LOCALES:
            resolve(args.package, tables, file)
        order_en, entries_en, _ = tables[args.package]["en.json"]
        order_zh, entries_zh, _ = tables[args.package]["zh_CN.json"]
        sections = check_locales(args.package, order_en, entries_en, order_zh, entries_zh)
        for s, k in order_en:
            if s is not None and f"make{upper_first(s)}" in {kk for ss, kk in order_en if ss is None}:
                raise TableError(f"{args.package}: top-level key \"make{upper_first(s)}\" clashes with a section")
    except TableError as e:
        print(f"gen_text_table: {e}", file=sys.stderr)
        return 1

    if args.counts:
        counts = {}
        for s, _ in order_en:
            counts[s or "(top level)"] = counts.get(s or "(top level)", 0) + 1
        print(f"{args.package}: {len(order_en)} keys in en, {len(order_zh)} in zh_CN")
        for s, n in counts.items():
            print(f"  {s} {n}")
        return 0

    header = args.include.rstrip("/") + "/strings.g.h"
    source = f"{args.package} i18n/en.json and i18n/zh_CN.json"
    os.makedirs(args.out, exist_ok=True)
    write_file(os.path.join(args.out, "strings.g.h"),
                     gen_header(args.namespace, args.package, order_en, entries_en, sections, source))
    write_file(os.path.join(args.out, "strings.g.cpp"),
                     gen_common(args.namespace, args.package, sections, header))
    write_file(os.path.join(args.out, "strings_en.g.cpp"),
                     gen_locale(args.namespace, LOCALES[0], order_en, entries_en, sections, header))
    write_file(os.path.join(args.out, "strings_zh_cn.g.cpp"),
                     gen_locale(args.namespace, LOCALES[1], order_en, entries_zh, sections, header))
    write_file(os.path.join(args.out, "strings_test.g.cpp"),
                     gen_test(args.namespace, args.package, order_en, entries_en, header))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
