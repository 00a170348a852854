"""The command reference, docs/commands.md, as the release and its checks read it: the index
of commands by task (each task a bold line over a table of its commands with their result and
parameter types and a one-line summary), the section of each command (its syntax block, its
table of parameters, its labelled points "- Result:", "- Pick variables:" or "- Pick vector:"
and "- Checks:", its "See also:" line and its examples), the page "Picking in practice", the
fenced code blocks (a block whose fence carries a tag is an example of that kind: ```dba, a
program in the language, is the only kind), and the HTML made from it: the
whole reference as one page, and one help page per command and one of the traps, with an
index page beside them.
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
table.commands td:first-child {{ white-space: nowrap; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""

FENCE = re.compile(r"^```(\S*)\s*$")
INDEX_ROW = re.compile(r"^\| \[(ZR [^\]]+)\]\(#([^)]+)\) \| (\w+) \| ([^|]+) \| ([^|]+) \|$")
INDEX_GROUP = re.compile(r"^\*\*([^*]+)\*\*$")
PARAMETER_HEADER = "| Parameter | Meaning, unit and valid range |"
PARAMETER_ROW = re.compile(r"^\| ([^|]+) \| ([^|]+) \|$")
LABELLED = {"result": ("Result:",), "pick": ("Pick variables:", "Pick vector:"),
            "checks": ("Checks:",)}
SEE_ALSO = "See also:"
PRACTICE = "Picking in practice"
PRACTICE_FILE = "picking_in_practice.html"


@dataclass
class CodeBlock:
    kind: str  # the fence's tag, "" for none
    line: int  # the file's line number of the block's first line of code
    text: str


@dataclass
class IndexRow:
    """One form of a command: its words, its section's anchor, its result type ("integer",
    "float" or "none"), its parameters as (name, type) pairs, its one-line summary and the
    task it is listed under."""
    words: str
    anchor: str
    result: str
    parameters: list
    summary: str
    group: str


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
    rows, group = [], ""
    for line in text.split("\n"):
        heading, match = INDEX_GROUP.match(line), INDEX_ROW.match(line)
        if heading:
            group = heading.group(1)
        elif match:
            words, anchor, result, parameters, summary = match.groups()
            rows.append(IndexRow(words, anchor, result, parse_parameters(parameters), summary,
                                 group))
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


@dataclass
class SectionParts:
    """A command section taken apart for its help pages (Markdown text throughout)."""
    parameters: dict  # parameter name: its meaning, unit and valid range
    labelled: dict  # "result", "pick", "checks": the point's text ("result" without its label)
    see_also: str
    description: str  # the rest, up to the first example
    examples: str  # from the first example on


def point_end(lines, start):
    """The line after the list point that starts at start, with its indented continuation."""
    end = start + 1
    while end < len(lines) and lines[end].startswith("  "):
        end += 1
    return end


def section_parts(body):
    lines = body.split("\n")
    syntax_start = next(i for i, line in enumerate(lines) if line == "```")
    syntax_end = lines.index("```", syntax_start + 1)
    rest = lines[:syntax_start] + lines[syntax_end + 1:]
    first_example = next((i for i, line in enumerate(rest)
                          if FENCE.match(line) and line != "```"), len(rest))
    head = rest[:first_example]
    parts = SectionParts({}, {}, "", "", "\n".join(rest[first_example:]))
    kept, i = [], 0
    while i < len(head):
        line = head[i]
        if line == PARAMETER_HEADER:
            i += 2  # the header and its rule
            while i < len(head) and head[i].startswith("| "):
                names, meaning = PARAMETER_ROW.match(head[i]).groups()
                parts.parameters.update((name, meaning) for name in names.split(", "))
                i += 1
        elif line.startswith("- "):
            end = point_end(head, i)
            point = " ".join(part.strip() for part in head[i:end])[2:]
            key = next((key for key, labels in LABELLED.items() if point.startswith(labels)),
                       None)
            if key and key not in parts.labelled:
                parts.labelled[key] = point.split(": ", 1)[1] if key == "result" else point
            else:
                kept += head[i:end]
            i = end
        elif line.startswith(SEE_ALSO):
            end = next((j for j in range(i, len(head)) if not head[j].strip()), len(head))
            parts.see_also = " ".join(head[i:end])[len(SEE_ALSO):].strip()
            i = end
        else:
            kept.append(line)
            i += 1
    parts.description = "\n".join(kept)
    return parts


def render_inline(markdown_text):
    """A phrase of Markdown as HTML without the paragraph around it."""
    rendered = render(markdown_text)
    return rendered[len("<p>"):-len("</p>")] if rendered.startswith("<p>") else rendered


def practice_text(text):
    """The part "Picking in practice", up to the next part, with its heading."""
    start = text.index(f"\n## {PRACTICE}\n") + 1
    end = text.find("\n## ", start)
    return text[start:] if end < 0 else text[start:end + 1]


@dataclass
class HelpLinks:
    """Where a link of the reference goes from a page in help/: a command's own page, the page
    of the traps, or an anchor of the whole reference."""
    pages: dict  # command words: file name
    section_pages: dict  # a section's anchor: the file name of its first command
    practice_ids: set
    current: str = ""  # the file name of the page being made

    def target(self, anchor, text):
        words = re.sub(r"<[^>]+>", "", text)
        if words in self.pages:
            page = self.pages[words]
        elif anchor in self.section_pages:
            page = self.section_pages[anchor]
        elif anchor in self.practice_ids:
            page = PRACTICE_FILE + ("" if anchor == anchor_of(PRACTICE) else "#" + anchor)
        else:
            return "../commands.html#" + anchor
        return "#top" if page == self.current else page

    def rewrite(self, rendered):
        return re.sub(r'<a href="#([^"]+)">(.*?)</a>',
                      lambda m: f'<a href="{self.target(m.group(1), m.group(2))}">'
                                f"{m.group(2)}</a>", rendered)


def help_links(text, all_sections):
    pages, section_pages = {}, {}
    for section in all_sections.values():
        for words in command_words(section):
            pages[words] = help_file_name(words)
        section_pages[section.anchor] = help_file_name(section.forms[0].words)
    practice_ids = set(re.findall(r' id="([^"]+)"', render(practice_text(text))))
    return HelpLinks(pages, section_pages, practice_ids)


def parameter_table(row, meanings):
    """The form's parameters, one row for each run of them that shares type and meaning (as
    X, Y, Z do)."""
    if not row.parameters:
        return "<p>None.</p>"
    runs = []
    for name, kind in row.parameters:
        if runs and runs[-1][1:] == [kind, meanings[name]]:
            runs[-1][0].append(name)
        else:
            runs.append([[name], kind, meanings[name]])
    cells = "".join(f"<tr><td>{html.escape(', '.join(names))}</td><td>{kind}</td>"
                    f"<td>{render_inline(meaning)}</td></tr>\n" for names, kind, meaning in runs)
    return ("<table>\n<tr><th>Parameter</th><th>Type</th><th>Meaning, unit and valid range</th>"
            f"</tr>\n{cells}</table>")


def navigation(version, reference_link, practice=True):
    return (f'<p id="top">Mirelo {version}: <a href="index.html">all commands by task</a>, '
            f"{reference_link}, "
            + (f'<a href="{PRACTICE_FILE}">picking in practice</a>, ' if practice else "") +
            '<a href="../commands.html#what-every-command-shares">what every command shares</a> '
            "(pick variables, missing modules, numbers that name nothing, units)</p>")


def help_page(section, words, version, links):
    forms = [row for row in section.forms if row.words == words]
    parts = section_parts(section.body)
    syntax = html.escape("\n".join(syntax_lines(section, words)))
    parameters = []
    for row in forms:
        if len(forms) > 1:
            names = ", ".join(name for name, _ in row.parameters)
            parameters.append(f"<p>Form <code>{html.escape(words)} {html.escape(names)}</code>:"
                              "</p>")
        parameters.append(parameter_table(row, parts.parameters))
    links.current = help_file_name(words)
    summary = "; or ".join(dict.fromkeys(row.summary for row in forms))
    reference = (f'<a href="../commands.html#{section.anchor}">this command in the whole '
                 "reference</a>")
    body = "\n".join([
        f"<h1>{html.escape(words)}</h1>",
        f"<p><strong>{render_inline(summary)}.</strong></p>",
        navigation(version, reference),
        "<h2>Syntax</h2>",
        f"<pre><code>{syntax}\n</code></pre>",
        "<h2>Parameters</h2>",
        *parameters,
        "<h2>Result</h2>",
        render(parts.labelled["result"][0].upper() + parts.labelled["result"][1:]),
        "<h2>Pick vector and distance</h2>",
        render(parts.labelled["pick"]),
        "<h2>Failures</h2>",
        render(parts.labelled["checks"]),
        "<h2>Description</h2>",
        render(section.group_intro + "\n" + parts.description),
        "<h2>Examples</h2>",
        render(parts.examples),
        "<h2>See also</h2>",
        f"<p>{render_inline(parts.see_also)}</p>",
    ])
    return PAGE.format(title=f"{words} - Mirelo {version}", body=links.rewrite(body))


def practice_page(text, version, links):
    links.current = PRACTICE_FILE
    reference = (f'<a href="../commands.html#{anchor_of(PRACTICE)}">this page in the whole '
                 "reference</a>")
    rendered = render(practice_text(text).replace(f"## {PRACTICE}", f"# {PRACTICE}", 1))
    heading_end = rendered.index("</h1>") + len("</h1>")
    body = (rendered[:heading_end] + "\n" + navigation(version, reference, practice=False)
            + rendered[heading_end:])
    return PAGE.format(title=f"{PRACTICE} - Mirelo {version}", body=links.rewrite(body))


def help_index(text, version):
    groups = {}
    for row in index_rows(text):
        parameters = ", ".join(f"{html.escape(name)} ({kind})" for name, kind in row.parameters)
        groups.setdefault(row.group, []).append(
            f'<tr><td><a href="{help_file_name(row.words)}">{html.escape(row.words)}</a></td>'
            f"<td>{row.result}</td><td>{parameters or 'none'}</td>"
            f"<td>{render_inline(row.summary)}</td></tr>")
    tables = []
    for group, rows in groups.items():
        tables += [f"<h2>{html.escape(group)}</h2>", '<table class="commands">',
                   "<tr><th>Command</th><th>Result</th><th>Parameters</th>"
                   "<th>What it gives</th></tr>", *rows, "</table>"]
    body = "\n".join([
        f"<h1>Mirelo {version} commands</h1>",
        "<p>The commands grouped by task, each with a page of its own. There are nineteen "
        "command forms and eighteen pages: the two forms of ZR CONVERT 3D TO 2D, one taking the "
        "point as three numbers and one as a Vector3, share a page. The traps that real "
        f'programs fall into, with programs that do it right: <a href="{PRACTICE_FILE}">'
        "picking in practice</a>. All of it in one page: "
        '<a href="../commands.html">the whole reference</a>.</p>',
        *tables,
    ])
    return PAGE.format(title=f"Mirelo {version} commands", body=body)


def help_pages(text, version):
    """{file name inside help/: page} for every command, the traps and the index."""
    all_sections = sections(text)
    links = help_links(text, all_sections)
    pages = {"index.html": help_index(text, version),
             PRACTICE_FILE: practice_page(text, version, links)}
    for section in all_sections.values():
        for words in command_words(section):
            pages[help_file_name(words)] = help_page(section, words, version, links)
    return pages


def reference_page(text, version):
    return PAGE.format(title=f"Mirelo {version} command reference", body=render(text))
