#!/usr/bin/env python3
"""The layer check itself: each case is a small tree of files and whether the check passes it."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

CASES = [
    ("downward and sibling includes pass",
     {"core/Doc.h": "", "core/Doc.cpp": '#include "core/Doc.h"\n#include "Doc.h"\n#include "objects/Obj.h"\n',
      "objects/Obj.h": '#include "platform/ui/w.h"\n', "platform/ui/w.h": "#include <vector>\n"}, True),
    ("an upward include fails",
     {"core/Doc.h": "", "objects/Obj.cpp": '#include "core/Doc.h"\n'}, False),
    ("an upward include with angle brackets fails",
     {"script/Lib.h": "", "engine/E.cpp": "#include <script/Lib.h>\n"}, False),
    ("an upward include through ../ fails",
     {"core/Doc.h": "", "objects/Obj.cpp": '#include "../core/Doc.h"\n'}, False),
    ("a sideways include through ../ fails too",
     {"core/a.h": "", "core/sub/b.cpp": '#  include "../a.h"\n'}, False),
    ("a name beside the including file resolves there first",
     {"core/Doc.h": "", "objects/core/Doc.h": "", "objects/Obj.cpp": '#include "core/Doc.h"\n'}, True),
    ("core's floors may include those below them",
     {"core/pages/Page.h": "", "core/project/Data.h": '#include "core/pages/Page.h"\n',
      "core/document/Doc.cpp": '#include "core/project/Data.h"\n#include "core/pages/Page.h"\n',
      "core/dialogs/Wnd.h": '#include "core/document/Doc.h"\n', "core/document/Doc.h": "",
      "core/view/View.h": '#include "core/document/Doc.h"\n',
      "core/frame/Frame.cpp": '#include "core/view/View.h"\n#include "core/dialogs/Wnd.h"\n',
      "core/app/App.cpp": '#include "core/frame/Frame.h"\n', "core/frame/Frame.h": ""}, True),
    ("the document including a window fails",
     {"core/dialogs/Wnd.h": "", "core/document/Doc.cpp": '#include "core/dialogs/Wnd.h"\n'}, False),
    ("the pages including the project's records fail",
     {"core/project/Data.h": "", "core/pages/Page.cpp": '#include "core/project/Data.h"\n'}, False),
    ("the view and the dialog windows include neither each other",
     {"core/dialogs/Wnd.h": "", "core/view/View.cpp": '#include "core/dialogs/Wnd.h"\n'}, False),
    ("the view and the dialog windows stand on the container window, which stands on the document",
     {"core/document/Doc.h": "", "core/container/Wnd.h": '#include "core/document/Doc.h"\n',
      "core/view/View.h": '#include "core/container/Wnd.h"\n',
      "core/dialogs/Dlg.h": '#include "core/container/Wnd.h"\n'}, True),
    ("the container window including the view fails",
     {"core/view/View.h": "", "core/container/Wnd.cpp": '#include "core/view/View.h"\n'}, False),
    ("the document including the container window fails",
     {"core/container/Wnd.h": "", "core/document/Doc.cpp": '#include "core/container/Wnd.h"\n'}, False),
    ("a window including the frame fails",
     {"core/frame/Frame.h": "", "core/dialogs/Wnd.cpp": '#include "core/frame/Frame.h"\n'}, False),
    ("a folder of core without a floor fails",
     {"core/pages/Page.h": "", "core/extra/X.cpp": '#include "core/pages/Page.h"\n'}, False),
    ("tests may include anything",
     {"core/Doc.h": "", "tests/t.cpp": '#include "core/Doc.h"\n#include "../core/Doc.h"\n'}, True),
]


def main():
    failed = 0
    for title, files, passes in CASES:
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(text)
            bad = check_layers.check(root)
            if (not bad) != passes:
                failed += 1
                print("FAILED: %s: %s" % (title, bad or "no finding"))
    print("%d of %d cases passed" % (len(CASES) - failed, len(CASES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
