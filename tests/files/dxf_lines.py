"""Reads a DXF file with ezdxf and prints its LINE entities: x1 y1 x2 y2 colour layer."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == "LINE":
        s, t = e.dxf.start, e.dxf.end
        print(f"{s.x:g} {s.y:g} {t.x:g} {t.y:g} {e.dxf.color} {e.dxf.layer}")
    else:
        print(e.dxftype())
