#!/usr/bin/env python3
"""Checks the language file against the suite's sources.

Every text number that the code hands to the language table must have an entry in
engine/data/Language/Chinese.lang.utf8, and the shipped GBK file Chinese.lang must be the GBK form
of that UTF-8 source.

The code asks for texts in many ways: GetString(N) on the table, and small wrappers around it
(Text, Label, MenuText, ShowText, AskSave, CDeviceMessage::Show, ...) that take the number as one of
their parameters, found here by following which parameter of a function reaches a lookup. The
number itself may be a literal, a named constant (enumerator, const, #define), a member that the
file sets from constants, either branch of a conditional, an element of a constant array or a
column of a table of structures. An argument that none of these explains (a parameter passed on, a
number computed at run time) is listed as a note and not checked.

Usage: CheckLanguageTexts.py <repository> [--expect-missing N,N,...]
With --expect-missing (the scanner's own fixture), the check passes when exactly those numbers are
reported missing.
Sources under tests folders, build folders, outside libraries and the simulators are not scanned:
tests ask for numbers without texts on purpose.
"""
import os
import re
import sys

SKIPPED_FOLDERS = {'build', 'deps', '.git', 'tests', 'sim'}
LANG_SOURCE = 'engine/data/Language/Chinese.lang.utf8'
LANG_SHIPPED = 'engine/data/Language/Chinese.lang'
INT_PARAM = re.compile(r'(const\s+)?(int|UINT|long|DWORD)\b')
DEFINITION = re.compile(r'(\w+::)?\b(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?(?:override\s*)?\{')
CONSTANT = re.compile(r'(?:#define\s+(\w+)\s+\(?(-?\d+)\)?\s*$)|(?:\b(\w+)\s*=\s*(-?\d+)\s*[,;}\n])', re.M)
DECLARATION = re.compile(r'(const\s+)?[\w:<>]+[\s&*]+\w+(\s*=.*)?$')
# Comments, string and character literals, which may hold anything that looks like code.
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|L?"(?:\\.|[^"\\\n])*"|L?\'(?:\\.|[^\'\\\n])+\'', re.S)


def blank_noise(text):
    return NOISE.sub(lambda m: '""' if m.group(0).lstrip('L')[0] in '"\'' else '\n' * m.group(0).count('\n'), text)


def closing(s, i, opener, closer):
    """The index of the partner of the opener at i (the end of s when it has none)."""
    depth = 0
    for j in range(i, len(s)):
        if s[j] == opener:
            depth += 1
        elif s[j] == closer:
            depth -= 1
            if depth == 0:
                return j
    return len(s)


def braced(s, i):
    """The text from the brace at i to its partner, without the partner."""
    return s[i:closing(s, i, '{', '}')]


def split_top(text):
    """Comma-separated parts at the outer level."""
    parts, depth, cur = [], 0, ''
    for c in text:
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        if c == ',' and depth == 0:
            parts.append(cur.strip())
            cur = ''
        else:
            cur += c
    if cur.strip():
        parts.append(cur.strip())
    return parts


def call_args(s, i):
    """The arguments of the call whose opening parenthesis is at i, and the closing one's index."""
    j = closing(s, i, '(', ')')
    return (split_top(s[i + 1:j]), j) if j < len(s) else (None, i)


def split_conditional(e):
    depth, question = 0, -1
    for i, c in enumerate(e):
        if c in '([':
            depth += 1
        elif c in ')]':
            depth -= 1
        elif c == '?' and depth == 0 and question < 0:
            question = i
        elif (c == ':' and depth == 0 and question >= 0 and e[i - 1] != ':'
              and (i + 1 >= len(e) or e[i + 1] != ':')):
            return e[question + 1:i], e[i + 1:]
    return None


class Scanner:
    def __init__(self, root):
        self.files = {}
        for folder, subfolders, names in os.walk(root):
            subfolders[:] = sorted(x for x in subfolders if x not in SKIPPED_FOLDERS)
            for name in sorted(names):
                if name.endswith(('.cpp', '.h')):
                    path = os.path.join(folder, name)
                    with open(path, encoding='utf-8', errors='replace') as f:
                        self.files[os.path.relpath(path, root)] = blank_noise(f.read())
        self.constants = {}
        for path, s in self.files.items():
            for m in CONSTANT.finditer(s):
                name = m.group(1) or m.group(3)
                value = int(m.group(2) or m.group(4))
                self.constants.setdefault(name, {}).setdefault(path, set()).add(value)
        self.structs = self._struct_fields()
        self._find_lookups()
        self._depth = 0

    # Functions whose parameter reaches a lookup: name -> {positions}; where they can be called
    # (None: anywhere; a path: a function of that source's own); how many arguments they take.
    def _find_lookups(self):
        self.lookups = {'GetString': {0}, 'GetLanguageString': {0}}
        self.scopes = {}
        self.arity = {'GetString': {(1, 1)}, 'GetLanguageString': {(1, 1)}}
        changed = True
        while changed:
            changed = False
            for path, s in self.files.items():
                for m in DEFINITION.finditer(s):
                    changed |= self._learn_wrapper(path, s, m)

    def _learn_wrapper(self, path, s, m):
        name, params = m.group(2), split_top(m.group(3))
        body = braced(s, m.end() - 1)
        scope = path if not m.group(1) and path.endswith('.cpp') else None
        changed = False
        for k, param in enumerate(params):
            found = re.findall(r'(\w+)\s*(?:=[^,]*)?$', param)
            if not found or not INT_PARAM.match(param):
                continue
            if not any(found[0] == args[pos] for args, pos in self._lookup_calls(body)):
                continue
            if k not in self.lookups.setdefault(name, set()) or scope not in self.scopes.get(name, set()):
                self.lookups[name].add(k)
                self.scopes.setdefault(name, set()).add(scope)
                changed = True
            self.arity.setdefault(name, set()).add((sum(1 for x in params if '=' not in x), len(params)))
        return changed

    def _lookup_calls(self, s, path=None):
        for m in re.finditer(r'\b(\w+)\s*\(', s):
            name = m.group(1)
            if name not in self.lookups:
                continue
            if path and name in self.scopes and None not in self.scopes[name] and path not in self.scopes[name]:
                continue
            args, end = call_args(s, m.end() - 1)
            if not args or re.match(r'\s*(const\s*)?(override\s*)?\{', s[end + 1:end + 30]):
                continue
            if path and not any(lo <= len(args) <= hi for lo, hi in self.arity.get(name, {(1, 99)})):
                continue
            for pos in sorted(self.lookups[name]):
                if pos < len(args):
                    yield (args, pos) if path is None else (args[pos], name, s.count('\n', 0, m.start()) + 1)

    def _struct_fields(self):
        out = {}
        for path, s in self.files.items():
            for m in re.finditer(r'\b(?:struct|class)\s+(?:\w+::)*(\w+)\s*(?::[^{;]*)?\{', s):
                fields = []
                for stmt in re.sub(r'\{[^{}]*\}', ';', braced(s, m.end() - 1)[1:]).split(';'):
                    stmt = re.sub(r'^\s*(public|private|protected)\s*:', '', stmt).strip()
                    if not stmt or '(' in stmt or stmt.startswith(('static', 'typedef', 'using', 'enum', 'struct', 'friend')):
                        continue
                    for decl in split_top(re.sub(r'\[[^\]]*\]', '', stmt)):
                        words = re.findall(r'\w+', decl)
                        fields.append(words[-1] if words else None)
                out[(path, m.group(1))] = fields
        return out

    def resolve(self, expr, path):
        """The numbers an argument can be, or None when the code does not say."""
        s = self.files[path]
        expr = re.sub(r'^\((?:int|UINT)\)\s*', '', expr.strip())
        while expr.startswith('(') and expr.endswith(')'):
            expr = expr[1:-1].strip()
        if re.fullmatch(r'\d+', expr):
            return {int(expr)}
        if expr.startswith('{') and expr.endswith('}'):
            return self._union(split_top(expr[1:-1]), path)
        branches = split_conditional(expr)
        if branches:
            return self._union(branches, path)
        m = re.fullmatch(r'(?:\w+::)*(\w+)', expr)
        if m:
            return self._named(m.group(1), path, s)
        m = re.fullmatch(r'[\w.\->\[\]\s]*?(?:\.|->)(\w+)(?:\s*\[[^\]]*\])?', expr)
        if m:
            return self._column(m.group(1))
        m = re.fullmatch(r'(?:\w+::)*(\w+)\s*\[[^\]]*\]', expr)
        if m:
            return self._array(m.group(1), path)
        m = re.fullmatch(r'(.+?)\s*([+-])\s*(\w+)', expr)
        if m:
            a, b = self.resolve(m.group(1), path), self.resolve(m.group(3), path)
            if a and b and len(a) == 1 and len(b) == 1:
                a, b = next(iter(a)), next(iter(b))
                return {a + b if m.group(2) == '+' else a - b}
        return None

    def _union(self, exprs, path):
        out = set()
        for e in exprs:
            r = self.resolve(e, path)
            if r is None:
                return None
            out |= r
        return out

    def _named(self, name, path, s):
        defined = self.constants.get(name, {})
        if path in defined:
            return defined[path]
        if defined and re.match(r'(k[A-Z]|[A-Z][A-Z0-9_]+$)', name):
            return set().union(*defined.values())
        if name.startswith('m_') and self._depth < 4:
            # A member: every value the source gives it, by assignment or in an initialiser list.
            exprs = [m.group(1) for m in re.finditer(r'\b%s\s*=\s*([^;=][^;]*);' % name, s)]
            exprs += [m.group(1) for m in re.finditer(r'[:,]\s*%s\s*\(([^()]*)\)' % name, s)]
            if exprs:
                self._depth += 1
                try:
                    return self._union(exprs, path)
                finally:
                    self._depth -= 1
        return None

    def _array(self, name, path):
        for candidate in [path] + list(self.files):
            s = self.files[candidate]
            m = re.search(r'\b%s\s*\[[^\]]*\]\s*=\s*\{' % re.escape(name), s)
            if m:
                return self._union(split_top(braced(s, m.end() - 1)[1:]), candidate)
        return None

    def _column(self, field):
        """Every value of one field in the source's constant tables of the structures that have it."""
        values, seen = set(), False
        for struct in {n for (_, n), fields in self.structs.items() if field in fields}:
            for path, s in self.files.items():
                fields = self.structs.get((path, struct)) or next(
                    (f for (p, n), f in self.structs.items() if n == struct and p.endswith('.h')), [])
                if field not in fields:
                    continue
                k = fields.index(field)
                for m in re.finditer(r'\b%s\s+\w+\s*(\[[^\]]*\])?\s*=\s*\{' % struct, s):
                    init = braced(s, m.end() - 1)[1:]
                    for row in (split_top(init) if m.group(1) else ['{' + init + '}']):
                        cells = split_top(row.strip()[1:-1]) if row.strip().startswith('{') else []
                        if k >= len(cells):
                            continue
                        r = self.resolve(cells[k], path)
                        if r is None:
                            return None
                        values |= r
                        seen = True
        return values if seen else None

    def check(self, keys):
        missing, notes, checked = {}, [], 0
        for path, s in self.files.items():
            for arg, name, line in self._lookup_calls(s, path):
                if DECLARATION.match(arg) or '(' in arg or arg == '""':
                    continue  # a declaration, or a call or literal that is no number (inner lookups count alone)
                numbers = self.resolve(arg, path)
                if numbers is None:
                    notes.append('%s:%d: %s(%s)' % (path, line, name, arg))
                    continue
                checked += 1
                for n in sorted(numbers - keys - {0}):
                    missing.setdefault(n, []).append('%s:%d: %s(%s)' % (path, line, name, arg))
        return missing, notes, checked


def read_keys(path):
    with open(path, encoding='utf-8') as f:
        return {int(m.group(1)) for m in (re.match(r'(\d{4})', line) for line in f) if m}


def main(argv):
    root = argv[1]
    expected = None
    if len(argv) > 3 and argv[2] == '--expect-missing':
        expected = {int(x) for x in argv[3].split(',')}
    source = os.path.join(root, LANG_SOURCE)
    missing, notes, checked = Scanner(root).check(read_keys(source))
    problems = []
    for n in sorted(missing):
        problems.append('text %d has no entry; asked for at %s' % (n, '; '.join(missing[n])))
    print('%d text lookups checked against %s; %d not followed (parameters passed on, run-time numbers)'
          % (checked, source, len(notes)))
    for note in notes:
        print('  not followed: ' + note)
    if expected is not None:
        if set(missing) != expected:
            print('expected exactly texts %s missing, found %s' % (sorted(expected), sorted(missing)))
            return 1
        return 0
    if checked == 0:
        problems.append('no text lookup found: the scanner no longer understands the sources')
    shipped = os.path.join(root, LANG_SHIPPED)
    with open(source, encoding='utf-8', newline='') as f:
        try:
            converted = f.read().encode('gbk')
        except UnicodeEncodeError:
            converted = None
    with open(shipped, 'rb') as f:
        if converted is None:
            problems.append('Chinese.lang.utf8 has text that GBK cannot encode')
        elif f.read() != converted:
            problems.append('Chinese.lang is out of date: run engine/data/Language/update-lang.sh')
    for p in problems:
        print('Language file problem: ' + p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
