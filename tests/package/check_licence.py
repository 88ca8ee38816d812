"""Reads the package's copyright file and change log with Debian's own parsers (python3-debian)
and checks that they state the project's licence and name the package's maintainer.

    /usr/bin/python3 check_licence.py UNPACKED_ROOT MAINTAINER SOURCE_DIR
Prints one line per fault and exits 1 when there is any."""

import filecmp
import gzip
import sys

from debian import changelog, copyright

COMMON_GPL3 = "/usr/share/common-licenses/GPL-3"
FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def faults(root, maintainer, source):
    doc = root + "/usr/share/doc/talvoren/"
    with open(doc + "copyright", encoding="utf-8") as f:
        try:
            # strict: any paragraph or field the format does not allow raises
            parsed = copyright.Copyright(f, strict=True)
        except copyright.Error as error:
            yield "copyright: nicht maschinenlesbar (" + str(error) + ")"
            return
    if parsed.header.format != FORMAT:
        yield "copyright: Format ist " + str(parsed.header.format)
    if parsed.header.upstream_contact != (maintainer,):
        yield "copyright: Upstream-Contact " + str(parsed.header.upstream_contact)
    every = parsed.find_files_paragraph("src/app/morvel.cpp")
    if every is None or every.files != ("*",) or every.license.synopsis != "GPL-3+":
        yield "copyright: kein Absatz Files: * mit License: GPL-3+"
    standalone = [p for p in parsed.all_license_paragraphs() if p.license.synopsis == "GPL-3+"]
    if len(standalone) != 1:
        yield "copyright: kein eigener Absatz mit dem Text von GPL-3+"
    else:
        text = standalone[0].license.text
        for words in ("either version 3 of the License, or", "(at your option) any later version",
                      COMMON_GPL3):
            if words not in text:
                yield "copyright: GPL-3+ ohne „" + words + "“"
    with gzip.open(doc + "changelog.gz", "rt", encoding="utf-8") as f:
        log = changelog.Changelog(f, strict=True)
    if log.author != maintainer:
        yield "changelog: Verfasser " + str(log.author) + " statt " + maintainer
    if not filecmp.cmp(source + "/COPYING", COMMON_GPL3, shallow=False):
        yield "COPYING ist nicht der Text der GPL-3"


def main():
    found = list(faults(*sys.argv[1:4]))
    for fault in found:
        print("FEHLER: " + fault, file=sys.stderr)
    sys.exit(1 if found else 0)


main()
