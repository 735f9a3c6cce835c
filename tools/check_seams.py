#!/usr/bin/env python3
"""Finds the seams of src/ that nothing joins.

Four kinds of finding:
  hook          a std::function or factory of a *Services or *Hooks structure
                (or a setter of a *Services namespace) that keeps a silent
                default: nothing in src/ installs it with something that acts;
  function      a function or method defined in src/ that no code in src/
                calls, connects, registers or names (its own declarations and
                definitions aside);
  notification  a name of src/platform/NotificationNames.h that src/ posts and
                never observes, observes and never posts, or never uses;
  setting       a settings key that src/ reads and nothing writes or ships
                (resources/defaults.json), or writes and never reads.

Every finding must be joined, removed, or listed in tools/seams_allow.txt:
one entry a line, "<kind> <pattern>  # <reason>", the pattern matching the
finding's name (fnmatch: "*" and "?"). An entry that matches nothing any
more is reported as well, so the list stays short.

Usage: check_seams.py [--all] [--pending] [<source root>]
  --all      prints every finding, listed ones too (marked "listed")
  --pending  prints allow-list lines for the findings not listed
Exit status 0 when everything is joined or listed, 1 otherwise.

The reading is lexical, not a compiler's: a name counts as used wherever it
appears in src/ outside a declaration or definition of that name (a call, a
connection by pointer or by name in a string, a table). It errs towards
missing a finding rather than reporting a false one.
"""
import bisect
import fnmatch
import json
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inc")
ALLOW_FILE = os.path.join("tools", "seams_allow.txt")
KINDS = ("hook", "function", "notification", "setting")

# ---------------------------------------------------------------- lexing

# One token a match, blanks before it skipped; the kind is told from its first characters.
TOKEN = re.compile(r"""[ \t\r\f\v]*(
    //[^\n]*
  | /\*.*?\*/
  | (?:u8|u|U|L)?R"(?P<delim>[^(\s]{0,16})\(.*?\)(?P=delim)"
  | (?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"
  | \.?\d(?:[eEpP][+-]|'(?=\w)|[\w.])*
  | (?:u8|u|U|L)?'(?:\\.|[^'\\\n])*'
  | [A-Za-z_]\w*
  | \n
  | \\\n
  | ::|->|\.\.\.|<<=|<=>|<<|<=|>=|==|!=|&&|\|\||\+\+|--|[-+*/%^&|]=|[^ \t\r\f\v]
)""", re.VERBOSE | re.DOTALL)
RAW = re.compile(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\((.*)\)\1"$', re.DOTALL)
UNESCAPE = re.compile(r"\\(.)")
DIRECTIVE = re.compile(r"#[ \t]*(\w*)")
ID_START = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_")
DIGITS = set("0123456789")


def string_body(tok):
    if tok[0] == '"' or (tok[-1] == '"' and '"' in tok[:3] and "R" not in tok[:3]):
        body = tok[tok.index('"') + 1:-1]
        return body
    m = RAW.match(tok)
    return m.group(2) if m else tok


class Source:
    """One file as tokens: kinds ("id", "str", "num", "chr", "p", "pp"), values and offsets."""

    def __init__(self, rel, text):
        self.rel = rel
        self.text = text
        self.kinds = []
        self.vals = []
        self.offs = []
        self.pairs = None
        self.calls = None
        self.lines = [m.end() for m in re.finditer("\n", text)]
        self.lines.insert(0, 0)
        self._lex()

    def line_of(self, offset):
        return bisect.bisect_right(self.lines, offset)

    def _lex(self):
        kinds, vals, offs = self.kinds, self.vals, self.offs
        text = self.text
        line_start = True
        in_pp = False
        skip_line = False
        for m in TOKEN.finditer(text):
            tok = m.group(1)
            c = tok[0]
            if c == "\n":
                if in_pp:
                    kinds.append("pp")
                    vals.append("")
                    offs.append(m.start(1))
                in_pp = skip_line = False
                line_start = True
                continue
            if c == "/" and len(tok) > 1 and tok[1] in "/*":
                continue
            if c == "\\" and len(tok) > 1:
                continue
            if skip_line:
                continue
            if c == "#" and line_start:
                d = DIRECTIVE.match(text, m.start(1))
                kinds.append("pp")
                vals.append("")
                offs.append(m.start(1))
                in_pp = True
                line_start = False
                # #include and the conditionals carry no names we want; a macro's body does.
                skip_line = d.group(1) != "define"
                continue
            line_start = False
            if c in ID_START:
                if tok[-1] == '"':
                    body = string_body(tok)
                    if kinds and kinds[-1] == "str":
                        vals[-1] += body
                        continue
                    kinds.append("str")
                    vals.append(body)
                elif tok[-1] == "'" and len(tok) > 1 and tok[1] in "'8":
                    kinds.append("chr")
                    vals.append(tok)
                else:
                    kinds.append("id")
                    vals.append(tok)
            elif c == '"':
                body = string_body(tok)
                # Adjacent literals are one string.
                if kinds and kinds[-1] == "str":
                    vals[-1] += body
                    continue
                kinds.append("str")
                vals.append(body)
            elif c in DIGITS or (c == "." and len(tok) > 1):
                kinds.append("num")
                vals.append(tok)
            elif c == "'":
                kinds.append("chr")
                vals.append(tok)
            else:
                kinds.append("p")
                vals.append(tok)
            offs.append(m.start(1))
        if in_pp:
            kinds.append("pp")
            vals.append("")
            offs.append(len(text))


class Words:
    """A file of the tests: only the names it holds (identifiers and whole-name strings)."""
    COMMENTS = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)
    WORD = re.compile(r'[A-Za-z_]\w*|"(?:\\.|[^"\\\n])*"')

    def __init__(self, rel, text):
        self.rel = rel
        self.kinds = []
        self.vals = []
        for w in self.WORD.findall(self.COMMENTS.sub(" ", text)):
            if w[0] == '"':
                self.kinds.append("str")
                self.vals.append(w[1:-1])
            else:
                self.kinds.append("id")
                self.vals.append(w)


def tree_files(root, folder):
    out = []
    for here, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                out.append(os.path.relpath(os.path.join(here, name), root).replace(os.sep, "/"))
    return out


def _read(task):
    root, rel, words = task
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    if words:
        return Words(rel, text)
    src = Source(rel, text)
    src.pairs = _bracket_pairs(src)
    call_sites(src)
    return src, Scan(src)


def load_all(root, jobs):
    """(sources of src/, their scans, the files of the tests, benchmarks and fuzz targets)."""
    tasks = [(root, rel, False) for rel in tree_files(root, "src")]
    tasks += [(root, rel, True) for folder in ("tests", "bench", "fuzz") for rel in tree_files(root, folder)]
    results = None
    if jobs > 1:
        try:
            import multiprocessing
            with multiprocessing.get_context("fork").Pool(jobs) as pool:
                results = pool.map(_read, tasks, chunksize=8)
        except (ImportError, OSError, ValueError):
            results = None
    if results is None:
        results = [_read(t) for t in tasks]
    pairs = [r for r in results if isinstance(r, tuple)]
    words = [r for r in results if not isinstance(r, tuple)]
    return [p[0] for p in pairs], [p[1] for p in pairs], words


def load_tree(root, folder, kind=None):
    kind = kind or Source
    out = []
    for rel in tree_files(root, folder):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            out.append(kind(rel, f.read()))
    return out


def match_close(src, i, open_="(", close=")"):
    """Index of the token closing the bracket at i (or len when unbalanced)."""
    pairs = src.pairs
    if pairs is None:
        pairs = src.pairs = _bracket_pairs(src)
    return pairs.get(i, len(src.vals))


OPENERS = {"(": ")", "[": "]", "{": "}"}


def _bracket_pairs(src):
    pairs = {}
    stack = []
    for j, (k, v) in enumerate(zip(src.kinds, src.vals)):
        if k != "p":
            continue
        if v in OPENERS:
            stack.append((OPENERS[v], j))
        elif v in (")", "]", "}"):
            # An unbalanced bracket (a macro's half) closes what it can.
            for depth in range(len(stack) - 1, -1, -1):
                if stack[depth][0] == v:
                    pairs[stack[depth][1]] = j
                    del stack[depth:]
                    break
    return pairs


def call_sites(src):
    """Indexes of the names followed by "(" (calls and definitions alike)."""
    calls = src.calls
    if calls is None:
        vals, kinds = src.vals, src.kinds
        calls = src.calls = [j for j in range(len(vals) - 1) if kinds[j] == "id" and vals[j + 1] == "("]
    return calls


# ---------------------------------------------------------------- declarations

KEYWORDS = set("""
alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class co_await co_return
co_yield concept const consteval constexpr constinit const_cast continue decltype default delete do double
dynamic_cast else enum explicit export extern false float for friend goto if inline int long mutable namespace
new noexcept not nullptr operator or private protected public register reinterpret_cast requires return short
signed sizeof static static_assert static_cast struct switch template this thread_local throw true try typedef
typeid typename union unsigned using virtual void volatile wchar_t while defined
""".split())
# Words after which a name followed by "(" is a call, not a declaration.
STOP_WORDS = {"return", "co_return", "co_await", "co_yield", "emit", "Q_EMIT", "else", "do", "case", "goto",
              "throw", "new", "delete", "sizeof", "alignof", "typeid", "not", "and", "or", "using", "typedef",
              "namespace", "if", "while", "for", "switch", "catch", "decltype", "static_assert", "noexcept",
              "co_await", "default", "Q_UNUSED", "this", "true", "false", "nullptr"}
ACCESS_WORDS = {"public", "private", "protected", "signals", "slots", "Q_SIGNALS", "Q_SLOTS"}
AFTER_PARAMS = {"const", "volatile", "noexcept", "override", "final", "&", "&&", "throw", "Q_DECL_OVERRIDE",
                "Q_DECL_NOEXCEPT", "Q_DECL_FINAL", "Q_REQUIRED_RESULT"}
# Virtuals of Qt and the standard library that an override may leave unmarked,
# and names the language or Qt reach without naming them (range-for, hashing).
REACHED_ELSEWHERE = set("""
event eventFilter paintEvent resizeEvent showEvent hideEvent closeEvent keyPressEvent keyReleaseEvent
mousePressEvent mouseReleaseEvent mouseMoveEvent mouseDoubleClickEvent wheelEvent focusInEvent focusOutEvent
enterEvent leaveEvent contextMenuEvent changeEvent timerEvent dragEnterEvent dragMoveEvent dropEvent
dragLeaveEvent moveEvent inputMethodEvent actionEvent tabletEvent customEvent childEvent nativeEvent
sizeHint minimumSizeHint heightForWidth hasHeightForWidth rowCount columnCount data setData headerData
setHeaderData flags index parent roleNames mimeData mimeTypes supportedDropActions supportedDragActions
dropMimeData canDropMimeData canFetchMore fetchMore sort filterAcceptsRow filterAcceptsColumn lessThan
mapToSource mapFromSource paint createEditor setEditorData setModelData updateEditorGeometry editorEvent
helpEvent displayText validate fixup run focusNextPrevChild initStyleOption viewportEvent scrollContentsBy
readData writeData bytesAvailable bytesToWrite isSequential atEnd seek reset hasChildren insertRows
removeRows moveRows insertColumns removeColumns buddy span sibling itemData setItemData match
begin end cbegin cend rbegin rend qHash swap main metaObject qt_metacall qt_metacast
connectNotify disconnectNotify textFromValue valueFromText stepBy stepEnabled keyboardSearch
sizeFromContents drawControl drawPrimitive drawComplexControl pixelMetric styleHint subElementRect
what incomingConnection hitButton checkStateSet nextCheckState interpolated updateCurrentValue
updateState duration readLineData createRequest
""".split())


class Decl:
    __slots__ = ("name", "scope", "qual", "src", "offset", "is_def", "flags", "pure", "body")

    def __init__(self, name, scope, qual, src, offset, is_def, flags, pure, body=None):
        self.name, self.scope, self.qual, self.src = name, scope, qual, src
        self.offset, self.is_def, self.flags, self.pure = offset, is_def, flags, pure
        self.body = body  # index of the "{" opening the body

    @property
    def line(self):
        return self.src.line_of(self.offset)


def typeish_prefix(src, start, end):
    """Whether tokens start..end-1 can be the return type and specifiers of a declaration.
    Answers (ok, has_type, flags)."""
    kinds, vals = src.kinds, src.vals
    angle = 0
    paren = 0
    square = 0
    has_type = False
    flags = set()
    j = start
    while j < end:
        k, v = kinds[j], vals[j]
        if k == "id":
            if angle == 0 and paren == 0 and square == 0:
                if v in STOP_WORDS:
                    return False, False, flags
                if v in ("virtual", "Q_INVOKABLE", "Q_SCRIPTABLE", "static", "friend", "explicit"):
                    flags.add(v)
                elif v not in ("inline", "constexpr", "consteval", "extern", "template", "typename", "const",
                               "volatile", "unsigned", "signed", "struct", "class", "enum"):
                    has_type = True
        elif k == "p":
            if v == "<":
                angle += 1
            elif v == ">":
                if angle == 0:
                    return False, False, flags
                angle -= 1
            elif v in ("(", ")"):
                if angle == 0 and square == 0:
                    return False, False, flags
                paren += 1 if v == "(" else -1
            elif v == "[":
                square += 1
            elif v == "]":
                square -= 1
            elif v in ("::", "*", "&", "&&", "~"):
                pass
            elif v == "," and (angle or paren or square):
                pass
            elif v == "=" and angle:
                pass
            else:
                return False, False, flags
        elif k == "num" and (angle or square):
            pass
        elif k == "str" and square:
            pass
        else:
            return False, False, flags
        j += 1
    return angle == 0 and paren == 0 and square == 0, has_type, flags


def after_params(src, close):
    """What follows a parameter list: ("def", flags), ("decl", flags) or (None, flags)."""
    kinds, vals = src.kinds, src.vals
    j = close + 1
    flags = set()
    n = len(vals)
    while j < n:
        k, v = kinds[j], vals[j]
        if k == "id" and v in AFTER_PARAMS:
            flags.add(v)
            if v in ("noexcept", "throw") and j + 1 < n and vals[j + 1] == "(":
                j = match_close(src, j + 1)
            j += 1
            continue
        if k == "p" and v in ("&", "&&"):
            j += 1
            continue
        if k == "p" and v == "->":
            # Trailing return type: up to the body or the end.
            while j < n and not (kinds[j] == "p" and vals[j] in ("{", ";", "=")):
                j += 1
            continue
        if k == "p" and v == "{":
            return "def", flags, j
        if k == "p" and v == ";":
            return "decl", flags, j
        if k == "p" and v == "=":
            if j + 1 < n and vals[j + 1] in ("0", "default", "delete"):
                if vals[j + 1] == "0":
                    flags.add("pure")
                else:
                    flags.add(vals[j + 1])
                return "decl", flags, j
            return None, flags, j
        if k == "p" and v == ":":
            return "def", flags, j  # a constructor's initialisers
        if k == "id" and v == "try":
            return "def", flags, j
        if k == "id" and re.fullmatch(r"Q_\w+|TVK_\w+", v):
            j += 1
            continue
        return None, flags, j
    return None, flags, j


CLASS_HEAD_SKIP = {"final", "alignas"}


def brace_label(src, start, brace):
    """("class", name), ("namespace", name) or ("block", "") for the "{" at `brace`."""
    kinds, vals = src.kinds, src.vals
    toks = list(range(start, brace))
    words = [vals[j] for j in toks if kinds[j] == "id"]
    if not words:
        return "block", ""
    if words[0] == "namespace" or (len(words) > 1 and words[0] == "inline" and words[1] == "namespace"):
        names = [vals[j] for j in toks if kinds[j] == "id" and vals[j] not in ("namespace", "inline")]
        return "namespace", "::".join(names)
    for idx, j in enumerate(toks):
        if kinds[j] == "id" and vals[j] in ("class", "struct", "union"):
            if idx > 0 and vals[toks[idx - 1]] == "enum":
                return "block", ""
            # The name: the last word before ":" or "{" outside angle brackets.
            name = ""
            angle = 0
            for jj in toks[idx + 1:]:
                v = vals[jj]
                if v == "<":
                    angle += 1
                elif v == ">":
                    angle -= 1
                elif angle == 0 and v == ":":
                    break
                elif angle == 0 and kinds[jj] == "id" and v not in CLASS_HEAD_SKIP:
                    name = v
            # "struct X x = {...}" or a parameter list: not a class body.
            if any(vals[jj] in ("(", "=") for jj in toks[idx + 1:]):
                return "block", ""
            return "class", name
    return "block", ""


class Scan:
    """Declarations, definitions and class bodies of one file."""

    def __init__(self, src):
        self.src = src
        self.decls = []
        self.decl_positions = set()
        self.classes = []  # (name, qualified, open index, close index, dbus)
        self.members = {}  # class qualified name -> [(type tokens text, name, init start, init end, token index)]
        self._scan()

    def _scan(self):
        src = self.src
        kinds, vals = src.kinds, src.vals
        n = len(vals)
        stack = []  # (kind, name, open index, section)
        stmt = 0
        i = 0
        while i < n:
            k, v = kinds[i], vals[i]
            if k == "pp":
                stmt = i + 1
            elif k == "p":
                if v == "{":
                    kind, name = brace_label(src, stmt, i)
                    stack.append([kind, name, i, "", stmt])
                    stmt = i + 1
                elif v == "}":
                    if stack:
                        top = stack.pop()
                        if top[0] == "class":
                            qual = "::".join([s[1] for s in stack if s[0] == "class"] + [top[1]])
                            self.classes.append((top[1], qual, top[2], i))
                    stmt = i + 1
                elif v == ";":
                    stmt = i + 1
                elif v == ":" and stack and stack[-1][0] == "class" and i > stmt and \
                        all(kinds[j] == "id" and vals[j] in ACCESS_WORDS for j in range(stmt, i)):
                    stack[-1][3] = " ".join(vals[stmt:i])
                    stmt = i + 1
                elif v == ")" and stack and stack[-1][0] in ("class", "namespace") and i + 1 < n:
                    # A macro at class or namespace level ends its own statement.
                    op = self._open_of(i)
                    if op is not None and op - 1 == stmt and kinds[stmt] == "id" and \
                            re.fullmatch(r"Q_[A-Z_]+|TVK_[A-Z_]+|[A-Z][A-Z0-9_]+", vals[stmt]):
                        stmt = i + 1
            elif k == "id" and v == "Q_OBJECT" or v == "Q_GADGET":
                stmt = i + 1
            elif k == "id" and i + 1 < n and vals[i + 1] == "(" and v not in KEYWORDS and \
                    (i == 0 or vals[i - 1] not in (".", "->")):
                self._maybe_decl(i, stmt, stack)
            i += 1

    def _open_of(self, close):
        depth = 0
        vals, kinds = self.src.vals, self.src.kinds
        for j in range(close, -1, -1):
            if kinds[j] != "p":
                continue
            if vals[j] == ")":
                depth += 1
            elif vals[j] == "(":
                depth -= 1
                if depth == 0:
                    return j
        return None

    def _maybe_decl(self, i, stmt, stack):
        src = self.src
        vals = src.vals
        if i == stmt:
            return
        qualifier = None
        if i >= 2 and vals[i - 1] == "::" and src.kinds[i - 2] == "id":
            qualifier = vals[i - 2]
        ok, has_type, flags = typeish_prefix(src, stmt, i)
        if not ok:
            return
        if vals[i - 1] == "~":
            return  # a destructor
        close = match_close(src, i + 1)
        what, after, end = after_params(src, close)
        if what is None:
            return
        classes = [s[1] for s in stack if s[0] == "class"]
        enclosing = classes[-1] if classes else None
        if qualifier is None and not has_type and v_is_ctor(vals[i], enclosing):
            return
        if not has_type and qualifier is None:
            return
        flags |= after
        section = stack[-1][3] if stack and stack[-1][0] == "class" else ""
        if "slots" in section or "Q_SLOTS" in section:
            flags.add("slot")
        in_function = any(s[0] == "block" for s in stack)
        if in_function and what == "decl":
            return  # a local variable with arguments
        if qualifier is not None:
            scope = qualifier
        else:
            scope = "::".join(classes) if classes else ""
        self.decl_positions.add(i)
        self.decls.append(Decl(vals[i], scope, qualifier is not None, src, src.offs[i], what == "def" or
                               "default" in flags, flags, "pure" in flags,
                               end if what == "def" and vals[end] == "{" else None))


def v_is_ctor(name, enclosing):
    return enclosing is not None and name == enclosing


# ---------------------------------------------------------------- findings

class Finding:
    def __init__(self, kind, name, where, text, note=""):
        self.kind, self.name, self.where, self.text, self.note = kind, name, where, text, note

    def line(self):
        return f"{self.where}: {self.kind} {self.name}: {self.text}"


def word_uses(sources, scans):
    """How often each identifier is named outside declarations, per name."""
    uses = {}
    for src, scan in zip(sources, scans):
        own = scan.decl_positions if scan else set()
        for j, (k, v) in enumerate(zip(src.kinds, src.vals)):
            if k == "id":
                if j in own:
                    continue
                uses[v] = uses.get(v, 0) + 1
            elif k == "str":
                # A slot or method named in a string ("doIt", "doIt(int)", SLOT(doIt())).
                m = re.fullmatch(r"\s*[0-9]?([A-Za-z_]\w*)\s*(\(.*\))?\s*", v)
                if m:
                    uses[m.group(1)] = uses.get(m.group(1), 0) + 1
    return uses


def function_findings(sources, scans, test_uses):
    uses = word_uses(sources, scans)
    dbus_classes = set()
    for src, scan in zip(sources, scans):
        for name, qual, open_, close in scan.classes:
            body = src.vals[open_:close]
            if "Q_CLASSINFO" in body:
                idx = body.index("Q_CLASSINFO")
                if idx + 2 < len(body) and "D-Bus" in body[idx + 2]:
                    dbus_classes.add(qual)
    by_qual = {}
    for scan in scans:
        for d in scan.decls:
            by_qual.setdefault((d.scope.split("::")[-1] if d.scope else "", d.name), []).append(d)
    findings = []
    for (scope, name), decls in sorted(by_qual.items()):
        if uses.get(name, 0):
            continue
        if name in REACHED_ELSEWHERE or name.startswith("operator") or name == scope:
            continue
        flags = set()
        for d in decls:
            flags |= d.flags
        if flags & {"override", "final", "Q_DECL_OVERRIDE", "Q_INVOKABLE", "Q_SCRIPTABLE", "friend", "delete"}:
            continue
        if "slot" in flags and any(d.scope in dbus_classes or d.scope.split("::")[-1] in
                                   {q.split("::")[-1] for q in dbus_classes} for d in decls):
            continue
        defs = [d for d in decls if d.is_def] or [d for d in decls if d.pure]
        if not defs:
            continue
        first = min(defs, key=lambda d: (d.src.rel, d.offset))
        qual = f"{scope}::{name}" if scope else name
        in_tests = test_uses.get(name, 0)
        text = "named only in tests" if in_tests else "named nowhere else"
        findings.append(Finding("function", qual, f"{first.src.rel}:{first.line}", text,
                                "tests" if in_tests else ""))
    return findings


# ---- hooks

# What a default answers when it answers nothing: null, empty, no, or an
# empty value of a Qt or standard type (a factory that makes something is not silent).
SILENT_RETURN = re.compile(r"^(?:nullptr|NULL|std::nullopt|\{\}|false|0|-1|\"\"|"
                           r"(?:std::)?(?:unique_ptr|shared_ptr|optional|function|pair|vector)(?:<.*>)?(?:\(\)|\{\})|"
                           r"Q[A-Z]\w*(?:<.*>)?(?:\(\)|\{\}))$")


def expression_end(src, start):
    """The index of the ";" or "," ending the expression at start (depth 0)."""
    depth = 0
    vals, kinds = src.vals, src.kinds
    for j in range(start, len(vals)):
        if kinds[j] != "p":
            continue
        v = vals[j]
        if v in ("(", "[", "{"):
            depth += 1
        elif v in (")", "]", "}"):
            if depth == 0:
                return j
            depth -= 1
        elif depth == 0 and v in (";", ","):
            return j
    return len(vals)


def is_silent(src, start, end):
    """Whether the expression start..end-1 does nothing, or answers nothing or null."""
    vals, kinds = src.vals, src.kinds
    toks = vals[start:end]
    text = "".join(toks)
    if not toks:
        return True
    if SILENT_RETURN.match(text):
        return True
    if text.startswith("std::function") and (text.endswith("()") or text.endswith("{}")):
        return True
    if toks[0] != "[":
        return False
    # A lambda: its body must hold nothing but Q_UNUSED(...) and a silent return.
    j = match_close(src, start, "[", "]") + 1
    if j < end and vals[j] == "(":
        j = match_close(src, j) + 1
    while j < end and vals[j] != "{":
        j += 1
    if j >= end:
        return False
    body_end = match_close(src, j, "{", "}")
    body = vals[j + 1:body_end]
    statements = "".join(body).split(";")
    for st in statements:
        if not st or st.startswith("Q_UNUSED(") or st.startswith("(void)"):
            continue
        if st.startswith("return"):
            if st == "return" or SILENT_RETURN.match(st[len("return"):]):
                continue
        return False
    return True


HOLDER = re.compile(r"\w*(Services|Hooks)$")


def find_holders(sources, scans):
    """{holder qualified name: {member: (src, offset, silent default)}} and the accessors of each."""
    holders = {}
    for src, scan in zip(sources, scans):
        kinds, vals = src.kinds, src.vals
        for name, qual, open_, close in scan.classes:
            if not HOLDER.fullmatch(name):
                continue
            members = holders.setdefault(qual, {})
            order = members.setdefault("\0order", [])
            # Statements directly in the class body.
            depth = 0
            stmt = open_ + 1
            j = open_ + 1
            while j < close:
                v = vals[j]
                if kinds[j] == "p" and v in ("{", "(", "["):
                    if v == "{" and depth == 0 and j > stmt and vals[j - 1] in (")", "const", "override") :
                        # An inline method body.
                        j = match_close(src, j, "{", "}") + 1
                        stmt = j
                        continue
                    depth += 1
                elif kinds[j] == "p" and v in ("}", ")", "]"):
                    depth -= 1
                elif kinds[j] == "p" and v == ";" and depth == 0:
                    member = _member(src, stmt, j)
                    if member:
                        mname, is_hook, init = member
                        order.append(mname)
                        if is_hook:
                            silent = True if init is None else is_silent(src, init[0], init[1])
                            members[mname] = (src, src.offs[stmt], silent)
                    stmt = j + 1
                elif kinds[j] == "p" and v == ":" and depth == 0:
                    stmt = j + 1
                elif kinds[j] == "pp":
                    stmt = j + 1
                j += 1
    return holders


def _member(src, start, end):
    """(name, is a hook, (init start, init end) or None) for a data member statement."""
    vals, kinds = src.vals, src.kinds
    toks = vals[start:end]
    if not toks or toks[0] in ("using", "typedef", "static", "friend", "enum", "struct", "class"):
        return None
    # name: the identifier before "=" / "{" at angle depth 0, or the last one.
    angle = 0
    name_idx = None
    init = None
    j = start
    while j < end:
        v = vals[j]
        if v == "<":
            angle += 1
        elif v == ">":
            angle -= 1
        elif angle == 0 and v in ("=", "{"):
            init = (j + 1, end if v == "=" else match_close(src, j, "{", "}"))
            break
        elif angle == 0 and v == "(":
            return None  # a method declaration
        elif kinds[j] == "id" and angle == 0:
            name_idx = j
        j += 1
    if name_idx is None:
        return None
    type_text = "".join(vals[start:name_idx])
    is_hook = type_text.startswith("std::function<") or type_text.endswith("Factory") or \
        type_text.startswith("function<")
    return vals[name_idx], is_hook, init


def header_pairs(sources):
    by_rel = {s.rel: s for s in sources}
    return {s.rel: by_rel.get(os.path.splitext(s.rel)[0] + ".h") for s in sources}


def hook_findings(sources, scans, root):
    holders = find_holders(sources, scans)
    pairs = header_pairs(sources)
    # Accessors: functions answering a holder by reference.
    accessors = {}
    for scan in scans:
        for d in scan.decls:
            src = d.src
            # the tokens before the name: "<Holder> &" or "Holder::Services &"
            i = bisect.bisect_left(src.offs, d.offset)
            back = src.vals[max(0, i - 4):i]
            for qual in holders:
                short = qual.split("::")[-1]
                if "&" in back and short in back:
                    accessors.setdefault(d.name, set()).add(qual)
    member_owner = {}
    for qual, members in holders.items():
        for m in members:
            if m != "\0order":
                member_owner.setdefault(m, set()).add(qual)
    installed = {}  # (holder, member) -> True when something that acts is assigned
    for src in sources:
        kinds, vals = src.kinds, src.vals
        n = len(vals)
        variables = _holder_variables(src, holders, accessors, pairs[src.rel])
        for j in range(1, n - 2):
            if kinds[j] != "id" or vals[j] not in member_owner:
                continue
            if vals[j - 1] not in (".", "->") or vals[j + 1] != "=":
                continue
            owners = _receiver(src, j - 2, holders, accessors, variables)
            if owners is None:
                owners = member_owner[vals[j]] if len(member_owner[vals[j]]) == 1 else set()
            end = expression_end(src, j + 2)
            # "s.x = d.x" copies a default; it installs nothing.
            rhs = vals[j + 2:end]
            if len(rhs) == 3 and rhs[1] in (".", "->") and rhs[2] == vals[j]:
                continue
            silent = is_silent(src, j + 2, end)
            for owner in owners:
                if vals[j] in holders.get(owner, {}):
                    installed[(owner, vals[j])] = installed.get((owner, vals[j]), False) or not silent
        # Positional and designated initialisers: "Holder{a, b}" / "Holder{.x = a}".
        for j in range(n - 1):
            if kinds[j] != "id" or vals[j + 1] != "{":
                continue
            owner = [q for q in holders if q.split("::")[-1] == vals[j]]
            if j >= 2 and vals[j - 1] == "::":
                owner = [q for q in owner if q.endswith(vals[j - 2] + "::" + vals[j])]
            if len(owner) != 1 or (j > 0 and vals[j - 1] in ("struct", "class")):
                continue
            owner = owner[0]
            close = match_close(src, j + 1, "{", "}")
            order = holders[owner]["\0order"]
            pos = 0
            k = j + 2
            while k < close:
                e = expression_end(src, k)
                e = min(e, close)
                if vals[k] == "." and k + 2 < e and vals[k + 2] == "=":
                    mname = vals[k + 1]
                    start = k + 3
                else:
                    mname = order[pos] if pos < len(order) else None
                    start = k
                if mname in holders[owner]:
                    silent = is_silent(src, start, e)
                    installed[(owner, mname)] = installed.get((owner, mname), False) or not silent
                pos += 1
                k = e + 1
    fallback = _caller_fallbacks(sources, holders, accessors, member_owner, pairs)
    findings = []
    for qual, members in sorted(holders.items()):
        for m, info in members.items():
            if m == "\0order":
                continue
            src, offset, silent = info
            if not silent or installed.get((qual, m)) or (qual, m) in fallback:
                continue
            findings.append(Finding("hook", f"{qual}::{m}", f"{src.rel}:{src.line_of(offset)}",
                                    "its default does nothing and nothing in src/ installs it"))
    findings.extend(_namespace_setters(sources))
    return findings


def _caller_fallbacks(sources, holders, accessors, member_owner, pairs):
    """(holder, member) pairs a caller answers itself when the hook is empty
    ("h ? h() : own", "if (h) h(); else own", "if (h) { h(); return; } own")."""
    out = set()
    for src in sources:
        vals = src.vals
        n = len(vals)
        variables = _holder_variables(src, holders, accessors, pairs[src.rel])
        copies = {}
        for j in range(1, n - 1):
            v = vals[j]
            if src.kinds[j] != "id":
                continue
            owners = None
            if v in member_owner and vals[j - 1] in (".", "->") and vals[j + 1] != "=":
                owners = _receiver(src, j - 2, holders, accessors, variables)
                if owners is None:
                    owners = member_owner[v] if len(member_owner[v]) == 1 else set()
                owners = {(o, v) for o in owners if v in holders.get(o, {})}
                # "auto h = services.member;" : follow the copy in this file.
                if owners and vals[j + 1] == ";":
                    k = j - 2
                    while k > 0 and vals[k] not in ("=", ";", "{", "}"):
                        k -= 1
                    if vals[k] == "=" and src.kinds[k - 1] == "id":
                        copies[vals[k - 1]] = owners
                        continue
            elif v in copies and vals[j - 1] not in (".", "->", "::"):
                owners = copies[v]
            if not owners:
                continue
            if _falls_back(src, j):
                out |= owners
    return out


def _falls_back(src, j):
    vals = src.vals
    n = len(vals)
    if j + 1 < n and vals[j + 1] == "?":
        return True
    # The condition of an if: the member alone, maybe negated.
    k = j - 1
    while k > 0 and vals[k] in (".", "->", "(", ")", "!") or (k > 0 and src.kinds[k] == "id" and
                                                               vals[k] not in ("if",) and vals[k + 1] in (".", "->", "(", ")")):
        if vals[k] == "(" and vals[k - 1] == "if":
            break
        k -= 1
    if not (k > 0 and vals[k] == "(" and vals[k - 1] == "if"):
        return False
    negated = vals[k + 1] == "!"
    close = match_close(src, k)
    if close <= j:
        return False
    body = close + 1
    if body >= n:
        return False
    if vals[body] == "{":
        end = match_close(src, body, "{", "}")
        last = vals[body + 1:end]
    else:
        end = expression_end(src, body)
        last = vals[body:end + 1]
    if end + 1 < n and vals[end + 1] == "else":
        return True
    if negated:
        # "if (!h) h = default;" fills a default in; any other then-part is the caller's own answer.
        return not (last and (last[0] == "return" or vals[j] in last[:last.index("=")] if "=" in last else
                              last and last[0] == "return"))
    # then-part ends in "return": what follows is the fallback.
    stmts = " ".join(last).split(";")
    stmts = [x.strip() for x in stmts if x.strip()]
    return bool(stmts) and stmts[-1].startswith("return")


_VARIABLES = {}


def _holder_variables(src, holders, accessors, pair=None):
    """{variable name: set of holders} declared in this file (and its header)."""
    cached = _VARIABLES.get((id(holders), src.rel, pair is not None))
    if cached is not None:
        return cached
    out = _VARIABLES[(id(holders), src.rel, pair is not None)] = {}
    if pair is not None and pair is not src:
        out.update(_holder_variables(pair, holders, accessors))
    vals, kinds = src.vals, src.kinds
    shorts = {}
    for q in holders:
        shorts.setdefault(q.split("::")[-1], set()).add(q)
    n = len(vals)
    for j in range(n - 1):
        v = vals[j]
        if kinds[j] != "id":
            continue
        if v in shorts:
            k = j + 1
            while k < n and vals[k] in ("&", "*", "const", "&&"):
                k += 1
            if k < n and kinds[k] == "id":
                out.setdefault(vals[k], set()).update(shorts[v])
        elif v == "auto":
            k = j + 1
            while k < n and vals[k] in ("&", "*", "const"):
                k += 1
            if k + 1 < n and kinds[k] == "id" and vals[k + 1] == "=":
                e = expression_end(src, k + 2)
                for t in vals[k + 2:e]:
                    if t in accessors:
                        out.setdefault(vals[k], set()).update(accessors[t])
    return out


def _receiver(src, j, holders, accessors, variables):
    vals = src.vals
    if j < 0:
        return None
    if vals[j] == ")":
        depth = 0
        for k in range(j, -1, -1):
            if vals[k] == ")":
                depth += 1
            elif vals[k] == "(":
                depth -= 1
                if depth == 0:
                    name = vals[k - 1] if k else ""
                    return accessors.get(name)
        return None
    if src.kinds[j] == "id":
        return variables.get(vals[j])
    return None


def _namespace_setters(sources):
    """Setters of a "*Services" namespace that src/ never calls."""
    findings = []
    setters = {}
    for src in sources:
        for m in re.finditer(r"namespace\s+(\w*Services)\s*\{(.*?)\}", src.text, re.DOTALL):
            body = m.group(2)
            for s in re.finditer(r"\bvoid\s+(set\w+)\s*\(", body):
                if src.rel.endswith(".h"):
                    setters.setdefault((m.group(1), s.group(1)), (src, m.start(2) + s.start(1)))
    calls = {}
    wanted = {name for _, name in setters}
    for other in sources:
        vals, kinds = other.vals, other.kinds
        for j in range(1, len(vals) - 1):
            v = vals[j]
            if v in wanted and vals[j + 1] == "(" and not (kinds[j - 1] == "id" and vals[j - 1] == "void") and \
                    not (vals[j - 1] == "(" and j > 1 and vals[j - 2].startswith("TVK_")):
                calls.setdefault(v, set()).add(other.rel)
    for (ns, name), (src, offset) in sorted(setters.items()):
        if not (calls.get(name, set()) - {src.rel}):
            findings.append(Finding("hook", f"{ns}::{name}", f"{src.rel}:{src.line_of(offset)}",
                                    "nothing in src/ installs this service (its getter answers null)"))
    return findings


# ---- notifications

POST_WORDS = re.compile(r"post|Post|poster|emit|announce|broadcast|send", re.I)
OBSERVE_WORDS = re.compile(r"^(addObserver|observe\w*|on|listen\w*|watch\w*|subscribe\w*)$")


def notification_findings(sources, scans, root):
    names_rel = "src/platform/NotificationNames.h"
    names = {}
    for src in sources:
        if src.rel == names_rel:
            vals = src.vals
            for j in range(len(vals) - 3):
                if vals[j] == "QString" and src.kinds[j + 1] == "id" and vals[j + 2] == "=":
                    names[vals[j + 1]] = src.line_of(src.offs[j + 1])
    if not names:
        return []
    callee_sides = _callee_sides(scans)
    posted, observed, named = set(), set(), set()
    for src in sources:
        if src.rel == names_rel:
            continue
        vals, kinds = src.vals, src.kinds
        for j in range(2, len(vals)):
            if kinds[j] == "str":
                # Spelled out: "ShowWinIC9700", or a family "ChartUpdatetNotif_%1".
                if vals[j] in names:
                    hits = [vals[j]]
                elif "%" in vals[j] and re.fullmatch(r"[A-Za-z]\w{2,}%\w+", vals[j]):
                    pat = re.compile(re.sub(r"%(?:\d+|l?l?[uds])", r"\\w+", vals[j]))
                    hits = [nm for nm in names if pat.fullmatch(nm)]
                else:
                    continue
            elif kinds[j] == "id" and vals[j] in names and vals[j - 1] == "::" and vals[j - 2] == "notif":
                hits = [vals[j]]
            else:
                continue
            side = _notification_side(src, j, callee_sides)
            for name in hits:
                named.add(name)
                if side in ("post", "both"):
                    posted.add(name)
                if side in ("observe", "both"):
                    observed.add(name)
    findings = []
    for name, line in sorted(names.items(), key=lambda x: x[1]):
        where = f"{names_rel}:{line}"
        if name not in posted and name not in observed:
            findings.append(Finding("notification", name, where, "neither posted nor observed in src/"))
        elif name in posted and name not in observed:
            findings.append(Finding("notification", name, where, "posted, never observed in src/"))
        elif name in observed and name not in posted:
            findings.append(Finding("notification", name, where, "observed, never posted in src/"))
    return findings


def _callee_sides(scans):
    """{function name: "post" / "observe" / "both"} for functions whose bodies post or observe."""
    out = {}
    for scan in scans:
        src = scan.src
        vals, kinds = src.vals, src.kinds
        for d in scan.decls:
            if d.body is None:
                continue
            end = match_close(src, d.body, "{", "}")
            side = set()
            for k in range(d.body, end):
                if kinds[k] == "id" and k + 1 < end and vals[k + 1] == "(":
                    v = vals[k]
                    if v == "addObserver" or OBSERVE_WORDS.match(v):
                        side.add("observe")
                    elif v != "removeObserver" and POST_WORDS.search(v):
                        side.add("post")
            if side:
                old = out.get(d.name)
                new = "both" if len(side) == 2 or (old and old != next(iter(side))) else next(iter(side))
                out[d.name] = new
    return out


def _call_name_around(src, j):
    """The calls and braces holding token j, innermost first: (name or "{", index)."""
    vals = src.vals
    out = []
    depth = 0
    k = j - 1
    while k >= 0:
        v = vals[k]
        if src.kinds[k] == "p":
            if v in (")", "]", "}"):
                depth += 1
            elif v in ("(", "[", "{"):
                if depth == 0:
                    if v == "(" and k > 0 and src.kinds[k - 1] == "id":
                        out.append((vals[k - 1], k))
                    elif v == "{":
                        out.append(("{", k))
                        if _is_block(src, k):
                            break
                else:
                    depth -= 1
        k -= 1
    return out


BLOCK_BEFORE = {")", ";", "}", "else", "do", "try", "mutable", "const", "override", "noexcept", ":"}


def _is_block(src, k):
    """Whether the "{" at k opens a block of statements rather than a braced list."""
    return k == 0 or src.vals[k - 1] in BLOCK_BEFORE


def _notification_side(src, j, callee_sides):
    calls = _call_name_around(src, j)
    block = None
    for name, k in calls:
        if name == "{":
            if _is_block(src, k):
                block = k
                break
            continue
        if name == "removeObserver":
            return None
        if name == "addObserver" or OBSERVE_WORDS.match(name):
            return "observe"
        if POST_WORDS.search(name):
            return "post"
        if name in callee_sides:
            return callee_sides[name]
    # Held in a variable, a list or a loop: what the rest of the block does with it.
    if block is None:
        return "both"  # a table at file level: taken as used both ways
    vals = src.vals
    end = match_close(src, block, "{", "}")
    seen = set()
    for k in range(j + 1, end):
        v = vals[k]
        if src.kinds[k] == "id" and k + 1 < end and vals[k + 1] == "(":
            if v == "addObserver" or OBSERVE_WORDS.match(v):
                seen.add("observe")
            elif v != "removeObserver" and POST_WORDS.search(v):
                seen.add("post")
            elif v in callee_sides:
                seen.add(callee_sides[v])
    if "both" in seen or len(seen) == 2 or not seen:
        return "both"
    return next(iter(seen))


# ---- settings

READS = {"stringForKey", "integerForKey", "boolForKey", "doubleForKey", "dataForKey", "arrayForKey",
         "stringArrayForKey", "dictionaryForKey", "objectForKey", "hasStoredValue"}
WRITES = {"setObject", "setString", "setInteger", "setBool", "setDouble", "setData"}
REMOVES = {"removeObject"}
ACCESSORS = READS | WRITES
FILE_NAME = re.compile(r"\.(?:php|html?|json|xml|txt|adi|cgi|asp)$")
KEYISH = re.compile(r"[A-Za-z][A-Za-z0-9_#.%@ -]*")
# Names too common to take for a settings wrapper outside their own file.
COMMON_NAMES = {"write", "read", "value", "set", "get", "insert", "contains", "remove", "text", "key", "save",
                "load", "store", "setValue", "update", "apply", "put", "fetch", "take", "add", "is", "v", "b",
                "i", "k", "t", "integer", "typed", "held", "field", "label", "number"}


def _params(src, open_):
    """Parameter names of the list opening at open_ (index of "(")."""
    close = match_close(src, open_)
    names = []
    depth = 0
    last_id = None
    vals, kinds = src.vals, src.kinds
    for j in range(open_ + 1, close + 1):
        v = vals[j]
        if v in ("<", "(", "[", "{") and j != open_:
            depth += 1
        elif v in (">", ")", "]", "}"):
            if j == close:
                if last_id:
                    names.append(last_id)
                break
            depth -= 1
        elif depth == 0 and v == ",":
            if last_id:
                names.append(last_id)
            last_id = None
        elif depth == 0 and v == "=":
            if last_id:
                names.append(last_id)
            last_id = None
            # skip the default value
            e = expression_end(src, j + 1)
            if vals[e] == ")":
                break
        elif kinds[j] == "id" and depth == 0:
            last_id = v
    return names, close


def _first_arg(src, open_):
    close = match_close(src, open_)
    e = expression_end(src, open_ + 1)
    return open_ + 1, min(e, close)


def settings_findings(sources, scans, root):
    # Names other files can call: declared in a header.
    visible = {d.name for scan in scans if scan.src.rel.endswith(".h") for d in scan.decls}
    # Constants holding a key: "const QString kX = QStringLiteral("...")".
    constants = {}
    for src in sources:
        vals, kinds = src.vals, src.kinds
        for j in range(1, len(vals) - 2):
            if kinds[j] == "id" and vals[j + 1] in ("=", "(", "{") and vals[j - 1] in ("QString", "QLatin1String",
                                                                                      "QStringView", "auto",
                                                                                      "char", "*", "]"):
                e = expression_end(src, j + 2)
                lits = [vals[x] for x in range(j + 2, e) if kinds[x] == "str"]
                if len(lits) == 1 and "(" not in vals[j + 2:e][2:] or (len(lits) == 1 and e - j < 8):
                    constants.setdefault(vals[j], set()).add(lits[0])
    # Functions answering a key (their returns hold literals) and wrappers
    # handing a parameter to a reading or writing call.
    key_makers = {}
    wrappers = {"read": {}, "write": {}}  # name -> set of (file or None) scopes
    defs = []
    for src in sources:
        vals, kinds = src.vals, src.kinds
        n = len(vals)
        for j in call_sites(src):
            lambda_def = False
            if vals[j] in KEYWORDS:
                continue
            close = match_close(src, j + 1)
            k = close + 1
            if k >= n or vals[k] not in ("{", "const", "override", "noexcept", "mutable", "&", "final", "->"):
                continue
            names, close = _params(src, j + 1)
            while k < n and vals[k] in ("const", "override", "noexcept", "mutable", "&", "final"):
                k += 1
            if k < n and vals[k] == "->":
                while k < n and vals[k] not in ("{", ";"):
                    k += 1
            if k >= n or vals[k] != "{" or (j > 0 and vals[j - 1] in (".", "->")):
                continue
            if vals[j] in ("if", "for", "while", "switch", "catch"):
                continue
            body_end = match_close(src, k, "{", "}")
            defs.append((src, vals[j], names, k, body_end, lambda_def))
        # Lambdas held in a variable: "auto write = [..](const QString &key, ...) {".
        for j in range(n - 3):
            if kinds[j] == "id" and vals[j + 1] == "=" and vals[j + 2] == "[":
                cap_close = match_close(src, j + 2, "[", "]")
                if cap_close + 1 < n and vals[cap_close + 1] == "(":
                    names, close = _params(src, cap_close + 1)
                    k = close + 1
                    while k < n and vals[k] not in ("{", ";"):
                        k += 1
                    if k < n and vals[k] == "{":
                        defs.append((src, vals[j], names, k, match_close(src, k, "{", "}"), True))
    for src, name, names, body, body_end, is_lambda in defs:
        vals, kinds = src.vals, src.kinds
        if body_end - body < 40:
            for x in range(body, body_end):
                if vals[x] == "return":
                    e = expression_end(src, x + 1)
                    lits = [vals[y] for y in range(x + 1, e) if kinds[y] == "str" and KEYISH.fullmatch(vals[y])]
                    if lits and name not in COMMON_NAMES:
                        key_makers.setdefault(name, set()).update(lits)
    # "m_autosave = name;" keeps the key for a write later on.
    kept_keys = {}
    for src, name, names, body, body_end, is_lambda in defs:
        vals, kinds = src.vals, src.kinds
        kept_keys[(src.rel, body)] = {vals[x + 1] for x in range(body, body_end - 2)
                                      if vals[x] == "=" and kinds[x - 1] == "id" and vals[x - 1].startswith("m_")
                                      and vals[x + 1] in names and vals[x + 2] == ";"} if names else set()
    changed = True
    rounds = 0
    while changed and rounds < 5:
        changed = False
        rounds += 1
        candidates = ACCESSORS | REMOVES | set(wrappers["read"]) | set(wrappers["write"])
        for src, name, names, body, body_end, is_lambda in defs:
            if not names:
                continue
            vals, kinds = src.vals, src.kinds
            kept = kept_keys[(src.rel, body)]
            calls = call_sites(src)
            for c in range(bisect.bisect_left(calls, body), bisect.bisect_left(calls, body_end)):
                x = calls[c]
                if vals[x] not in candidates:
                    continue
                for side, index, inner in _sides_of(vals[x], src, wrappers, True):
                    if side not in ("read", "write"):
                        continue
                    a, b = _nth_arg(src, x + 1, index)
                    for y in range(a, b):
                        if kinds[y] == "id" and vals[y] in names:
                            # A wrapper of the settings' own calls, or of a helper of its own
                            # file, serves every file that sees it; one of another file's
                            # wrapper only its own file (names of methods collide).
                            shared = (src.rel.endswith(".h") or name in visible) and not is_lambda and \
                                name not in COMMON_NAMES and inner in ("own", "local")
                            entry = (None if shared else src.rel, names.index(vals[y]))
                            for both in ((side, "write") if vals[y] in kept else (side,)):
                                if entry not in wrappers[both].setdefault(name, set()):
                                    wrappers[both][name].add(entry)
                                    changed = True
                            break
    uses = {"read": {}, "write": {}, "remove": {}}
    candidates = ACCESSORS | REMOVES | set(wrappers["read"]) | set(wrappers["write"])
    elsewhere = {}
    for src in sources:
        vals, kinds = src.vals, src.kinds
        n = len(vals)
        in_call = set()
        for j in call_sites(src):
            if vals[j] not in candidates:
                continue
            for side, index in _sides_of(vals[j], src, wrappers):
                a, b = _nth_arg(src, j + 1, index)
                if a >= b:
                    continue
                # a writing call takes a value after the key
                if side == "write" and vals[j] in WRITES and vals[b] != ",":
                    continue
                keys = set()
                for y in range(a, b):
                    if kinds[y] == "str":
                        keys.add((vals[y], _joined(src, y)))
                        in_call.add(y)
                    elif kinds[y] == "id":
                        for lit in constants.get(vals[y], ()):
                            keys.add((lit, ""))
                        for lit in key_makers.get(vals[y], ()):
                            keys.add((lit, ""))
                for key, joined in keys:
                    if KEYISH.fullmatch(key) and not FILE_NAME.search(key):
                        uses[side].setdefault(key, []).append((src, src.offs[j], joined))
        for y in range(n):
            if kinds[y] == "str" and y not in in_call:
                elsewhere.setdefault(vals[y], []).append(src)
    shipped = set()
    path = os.path.join(root, "resources", "defaults.json")
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            try:
                shipped = set(json.load(f).keys())
            except ValueError:
                shipped = set()
    written_patterns = [_pattern(k, j) for k, lst in uses["write"].items() for _, _, j in lst[:1]]
    read_patterns = [_pattern(k, j) for k, lst in uses["read"].items() for _, _, j in lst[:1]]
    findings = []
    others = set(elsewhere) | set(uses["write"]) | shipped
    for key, lst in sorted(uses["read"].items()):
        if key in uses["write"] or key in shipped or key in elsewhere:
            continue
        pat = _pattern(key, lst[0][2])
        if any(pat.fullmatch(s) for s in shipped) or any(_overlap(pat, key, wp) for wp in written_patterns):
            continue
        # A family written as "Key_%1" or "Key_" + n, or a wrapper that prefixes the
        # key ("IC705_" + key): another literal of src/ holds it as a "_"-part.
        part = re.compile(r"(?:^|.*_)" + re.escape(key) + r"(?:_.*|$)")
        stem = re.sub(r"_?\d+$", "", key)
        if any(part.fullmatch(o) for o in others) or stem in others or stem in uses["write"] or \
                (stem != key and any(o.startswith(stem) and (o.endswith("_") or "%" in o) for o in others)):
            continue
        src, offset, _ = lst[0]
        findings.append(Finding("setting", key, f"{src.rel}:{src.line_of(offset)}",
                                "read, never written in src/ nor shipped in resources/defaults.json"))
    # Shipped defaults nothing names: neither the key, its family ("Key_%1",
    # "Key_" + n) nor the key of radio 1 it is the second radio's form of.
    literals = set(elsewhere) | set(uses["read"]) | set(uses["write"])
    families = [re.compile(re.sub(r"%(?:\d+|l?l?[udsx]|@)", ".*", re.escape(l).replace("\\%", "%")) +
                           (".*" if l.endswith("_") else "")) for l in literals
                if (("%" in l and re.fullmatch(r"[A-Za-z][\w #.-]*%\w+[\w #.-]*", l)) or
                    (l.endswith("_") and len(l) > 3 and KEYISH.fullmatch(l)))]
    for key in sorted(shipped):
        stem = re.sub(r"_?\d+$", "", key)
        if key in literals or stem in literals or any(f.fullmatch(key) for f in families):
            continue
        findings.append(Finding("setting", key, "resources/defaults.json", "shipped, never read in src/"))
    for key, lst in sorted(uses["write"].items()):
        if key in uses["read"] or key in elsewhere:
            continue
        pat = _pattern(key, lst[0][2])
        if any(_overlap(pat, key, rp) for rp in read_patterns):
            continue
        src, offset, _ = lst[0]
        findings.append(Finding("setting", key, f"{src.rel}:{src.line_of(offset)}", "written, never read in src/"))
    return findings


def _sides_of(name, src, wrappers, inner=False):
    """[(side, index of the key argument)] of a call: the settings' own reads and
    writes, or a wrapper that hands one of its arguments to them. With `inner`
    each also tells where the wrapper lives: "own" (the settings' own call),
    "local" (a helper of this file) or "shared"."""
    if name in READS:
        out = [("read", 0, "own")]
    elif name in WRITES:
        out = [("write", 0, "own")]
    elif name in REMOVES:
        out = [("remove", 0, "own")]
    else:
        out = []
        for side in ("read", "write"):
            for scope, index in wrappers[side].get(name, ()):
                if scope is None or scope == src.rel:
                    out.append((side, index, "shared" if scope is None else "local"))
    return out if inner else [(a, b) for a, b, _ in out]


def _nth_arg(src, open_, index):
    """Token range of argument `index` of the call whose "(" is at open_."""
    close = match_close(src, open_)
    a = open_ + 1
    for _ in range(index):
        e = expression_end(src, a)
        if e >= close:
            return close, close
        a = e + 1
    e = expression_end(src, a)
    return a, min(e, close)


def _joined(src, y):
    """"<" when the literal is joined to something before it, ">" after, both or neither."""
    vals = src.vals
    out = ""
    # QStringLiteral("x") + y: look past the macro's parentheses.
    before = y - 1
    if before >= 1 and vals[before] == "(" and src.kinds[before - 1] == "id":
        before -= 2
    after = y + 1
    if after < len(vals) and vals[after] == ")":
        after += 1
    if before >= 0 and vals[before] == "+":
        out += "<"
    if after < len(vals) and (vals[after] == "+" or (vals[after] == "." and after + 1 < len(vals) and
                                                      vals[after + 1] == "arg")):
        out += ">"
    return out


def _pattern(key, joined):
    body = re.escape(key)
    body = re.sub(r"%(?:\\@|l?l?[udsx]|\d+|\\.)", r"[A-Za-z0-9_#.@ -]*", body)
    if "<" in joined:
        body = ".*" + body
    if ">" in joined:
        body = body + ".*"
    return re.compile(body)


def _overlap(pat, key, other):
    """Whether two key patterns may name the same key."""
    plain = re.sub(r"%(?:@|l?l?[udsx]|\d+)", "", key)
    return other.fullmatch(key) is not None or other.fullmatch(plain) is not None or \
        pat.fullmatch(other.pattern.replace("\\", "")) is not None


# ---------------------------------------------------------------- the allow-list

def read_allow(path):
    entries = []
    faults = []
    if not os.path.isfile(path):
        return entries, faults
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if "#" not in line:
                faults.append(f"{ALLOW_FILE}:{number}: an entry without its reason (\"# why\")")
                continue
            head, reason = line.split("#", 1)
            parts = head.split()
            if len(parts) != 2 or parts[0] not in KINDS or not reason.strip():
                faults.append(f"{ALLOW_FILE}:{number}: not \"<kind> <pattern>  # <reason>\" "
                              f"(kinds: {', '.join(KINDS)})")
                continue
            entries.append([parts[0], parts[1], reason.strip(), number, 0])
    return entries, faults


def check(root, show_all=False, pending=False, jobs=4):
    sources, scans, tests = load_all(root, jobs)
    test_uses = word_uses(tests, [None] * len(tests))
    findings = []
    findings += hook_findings(sources, scans, root)
    findings += function_findings(sources, scans, test_uses)
    findings += notification_findings(sources, scans, root)
    findings += settings_findings(sources, scans, root)
    entries, faults = read_allow(os.path.join(root, ALLOW_FILE))
    out = []
    unlisted = []
    for f in findings:
        entry = next((e for e in entries if e[0] == f.kind and fnmatch.fnmatchcase(f.name, e[1])), None)
        if entry:
            entry[4] += 1
            if show_all:
                out.append(f.line() + f"  (listed: {entry[2]})")
        else:
            unlisted.append(f)
            out.append(f.line())
    for e in entries:
        if e[4] == 0:
            faults.append(f"{ALLOW_FILE}:{e[3]}: {e[0]} {e[1]} matches no finding any more: remove the line")
    return findings, unlisted, out, faults


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    jobs = min(4, os.cpu_count() or 1)
    for a in argv[1:]:
        if a.startswith("--jobs="):
            jobs = max(1, int(a.split("=", 1)[1]))
    show_all = "--all" in argv
    pending = "--pending" in argv
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    findings, unlisted, out, faults = check(root, show_all, pending, jobs)
    if pending:
        for f in unlisted:
            print(f"{f.kind} {f.name}  # pending review")
        return 0
    for line in out:
        print(line)
    for line in faults:
        print(line)
    counts = {k: sum(1 for f in findings if f.kind == k) for k in KINDS}
    open_counts = {k: sum(1 for f in unlisted if f.kind == k) for k in KINDS}
    if unlisted or faults:
        print(f"{len(unlisted)} seam(s) not joined: " +
              ", ".join(f"{open_counts[k]} {k}" for k in KINDS) +
              f" (of {', '.join(f'{counts[k]} {k}' for k in KINDS)} found). Join each in the program, remove it, "
              f"or list it in {ALLOW_FILE} with its reason.")
        return 1
    if show_all:
        print("found: " + ", ".join(f"{counts[k]} {k}" for k in KINDS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
