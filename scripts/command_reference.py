"""The command reference, docs/commands.md, as the release and its checks read it: the index
table of commands with their parameter types, the section of each command, the fenced code
blocks (a block whose fence carries a tag is an example of that kind: ```dba a program in the
language, ```runner a scene-runner script), and the HTML made from it: the whole reference as
one page, and one help page per command with an index page beside them.
"""
import html
import re
from dataclasses import dataclass, field

import markdown

PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>{title}</title>
<style>
body {{ font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; }}
code, pre {{ font-family: monospace; background: #f4f4f4; }}
pre {{ padding: 0.5em; overflow-x: auto; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #ccc; padding: 0.2em 0.5em; text-align: left; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""

RESULT_TEXT = {"integer": "An integer.", "float": "A float.",
               "none": "None: the command is a statement and returns no value."}
FENCE = re.compile(r"^```(\S*)\s*$")
INDEX_ROW = re.compile(r"^\| \[(ZR [^\]]+)\]\(#([^)]+)\) \| (\w+) \| (.+) \|$")


@dataclass
class CodeBlock:
    kind: str  # the fence's tag, "" for none
    line: int  # the file's line number of the block's first line of code
    text: str


@dataclass
class IndexRow:
    """One form of a command: its words, its section's anchor, its result type ("integer",
    "float" or "none") and its parameters as (name, type) pairs."""
    words: str
    anchor: str
    result: str
    parameters: list


@dataclass
class Section:
    """A command section (a ### heading) with the introduction of the group it belongs to."""
    title: str
    anchor: str
    body: str
    group_intro: str = ""
    forms: list = field(default_factory=list)


def code_blocks(text):
    blocks, kind, start, lines = [], None, 0, []
    for number, line in enumerate(text.split("\n"), 1):
        match = FENCE.match(line)
        if kind is None and match:
            kind, start, lines = match.group(1), number + 1, []
        elif kind is not None and line == "```":
            blocks.append(CodeBlock(kind, start, "\n".join(lines) + "\n"))
            kind = None
        elif kind is not None:
            lines.append(line)
    return blocks


def parse_parameters(text):
    """"Camera Number, X, Y: integer; Distance: float" as [(name, type), ...]; "none" as []."""
    if text == "none":
        return []
    parameters = []
    for group in text.split("; "):
        names, kind = group.rsplit(": ", 1)
        parameters += [(name, kind) for name in names.split(", ")]
    return parameters


def index_rows(text):
    rows = []
    for line in text.split("\n"):
        match = INDEX_ROW.match(line)
        if match:
            words, anchor, result, parameters = match.groups()
            rows.append(IndexRow(words, anchor, result, parse_parameters(parameters)))
    return rows


def render(markdown_text):
    return markdown.markdown(markdown_text, extensions=["tables", "fenced_code", "toc"])


def anchor_of(heading):
    """The id that the HTML rendering gives a heading."""
    return re.search(r' id="([^"]+)"', render("### " + heading)).group(1)


def sections(text):
    """The command sections by anchor, each with the rows of the index that link to it."""
    found, group_intro, current, lines = {}, "", None, []

    def close():
        nonlocal group_intro
        body = "\n".join(lines).strip() + "\n"
        if current is None:
            group_intro = body
        else:
            current.body = body
            found[current.anchor] = current

    for line in text.split("\n"):
        if line.startswith("## ") or line.startswith("### "):
            close()
            lines = []
            title = line.split(" ", 1)[1]
            current = Section(title, anchor_of(title), "", group_intro) if line[2] == "#" else None
            continue
        lines.append(line)
    close()
    for row in index_rows(text):
        found[row.anchor].forms.append(row)
    return {anchor: s for anchor, s in found.items() if s.forms}


def help_file_name(words):
    return "_".join(words.lower().split()) + ".html"


def command_words(section):
    """Each command's words in index order, once."""
    return list(dict.fromkeys(row.words for row in section.forms))


def syntax_lines(section, words):
    syntax = next(b for b in code_blocks(section.body) if b.kind == "")
    pattern = re.compile(re.escape(words) + r"(\(| |$)")
    return [line for line in syntax.text.splitlines() if pattern.search(line)]


def split_description(body):
    """The section's text without its syntax block: what comes before the first example, and
    the examples with what follows them."""
    lines = body.split("\n")
    syntax_start = next(i for i, line in enumerate(lines) if line == "```")
    syntax_end = lines.index("```", syntax_start + 1)
    rest = lines[:syntax_start] + lines[syntax_end + 1:]
    first_example = next((i for i, line in enumerate(rest)
                          if FENCE.match(line) and line != "```"), len(rest))
    return "\n".join(rest[:first_example]), "\n".join(rest[first_example:])


def parameter_table(row):
    if not row.parameters:
        return "<p>None.</p>"
    cells = "".join(f"<tr><td>{html.escape(name)}</td><td>{kind}</td></tr>\n"
                    for name, kind in row.parameters)
    return f"<table>\n<tr><th>Parameter</th><th>Type</th></tr>\n{cells}</table>"


def into_reference(rendered):
    """Links to anchors of the reference, from a page beside it in help/."""
    return re.sub(r'href="#', 'href="../commands.html#', rendered)


def help_page(section, words, version):
    forms = [row for row in section.forms if row.words == words]
    description, examples = split_description(section.body)
    syntax = html.escape("\n".join(syntax_lines(section, words)))
    parameters = []
    for row in forms:
        if len(forms) > 1:
            names = ", ".join(name for name, _ in row.parameters)
            parameters.append(f"<p>Form <code>{html.escape(words)} {html.escape(names)}</code>:"
                              "</p>")
        parameters.append(parameter_table(row))
    results = sorted({RESULT_TEXT[row.result] for row in forms})
    body = "\n".join([
        f"<h1>{html.escape(words)}</h1>",
        f'<p>Mirelo {version}: <a href="index.html">all commands</a>, '
        f'<a href="../commands.html#{section.anchor}">this command in the whole reference</a>, '
        '<a href="../commands.html#what-every-command-shares">what every command shares</a> '
        "(pick variables, missing modules, numbers that name nothing, units)</p>",
        "<h2>Syntax</h2>",
        f"<pre><code>{syntax}\n</code></pre>",
        "<h2>Parameters</h2>",
        *parameters,
        "<h2>Result</h2>",
        f"<p>{' '.join(results)}</p>",
        "<h2>Description</h2>",
        into_reference(render(section.group_intro + "\n" + description)),
        "<h2>Example</h2>",
        into_reference(render(examples)),
    ])
    return PAGE.format(title=f"{words} - Mirelo {version}", body=body)


def help_index(all_sections, version):
    rows = []
    for section in all_sections.values():
        for words in command_words(section):
            forms = [row for row in section.forms if row.words == words]
            parameters = " or ".join(
                ", ".join(f"{html.escape(name)} ({kind})" for name, kind in row.parameters)
                or "none" for row in forms)
            rows.append(f'<tr><td><a href="{help_file_name(words)}">{html.escape(words)}</a>'
                        f"</td><td>{forms[0].result}</td><td>{parameters}</td></tr>")
    body = "\n".join([
        f"<h1>Mirelo {version} commands</h1>",
        '<p>One page per command; all of them, with what they share, in '
        '<a href="../commands.html">the whole reference</a>.</p>',
        "<table>",
        "<tr><th>Command</th><th>Result</th><th>Parameters</th></tr>",
        *rows,
        "</table>",
    ])
    return PAGE.format(title=f"Mirelo {version} commands", body=body)


def help_pages(text, version):
    """{file name inside help/: page} for every command and the index."""
    all_sections = sections(text)
    pages = {"index.html": help_index(all_sections, version)}
    for section in all_sections.values():
        for words in command_words(section):
            pages[help_file_name(words)] = help_page(section, words, version)
    return pages


def reference_page(text, version):
    return PAGE.format(title=f"Mirelo {version} command reference", body=render(text))
