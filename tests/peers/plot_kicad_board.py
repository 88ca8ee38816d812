# Plots a KiCad board as a design program's user would for Talvoren: the Edge.Cuts layer as
# Gerber, the PTH and NPTH drill files as Excellon (metric, decimal), and, as the judge of the
# cut-out, the board's outline from the board itself: edges.txt with one point a line, "x y" in
# the Gerber's millimetres (y up), the arcs sampled every 0.01 mm, a blank line between shapes.
# Run by Debian's own interpreter: /usr/bin/python3 plot_kicad_board.py BOARD.kicad_pcb OUTDIR
import math
import os
import sys

import pcbnew

board = pcbnew.LoadBoard(sys.argv[1])
out = os.path.abspath(sys.argv[2])

controller = pcbnew.PLOT_CONTROLLER(board)
options = controller.GetPlotOptions()
options.SetOutputDirectory(out)
options.SetUseGerberX2format(False)
controller.SetLayer(pcbnew.Edge_Cuts)
controller.OpenPlotfile("Edge_Cuts", pcbnew.PLOT_FORMAT_GERBER, "outline")
controller.PlotLayer()
controller.ClosePlot()

drills = pcbnew.EXCELLON_WRITER(board)
drills.SetOptions(False, False, pcbnew.wxPoint(0, 0), False)
drills.SetFormat(True, pcbnew.EXCELLON_WRITER.DECIMAL_FORMAT, 3, 3)
drills.CreateDrillandMapFilesSet(out, True, False)


def mm(point):
    return point.x / 1e6, -point.y / 1e6


with open(os.path.join(out, "edges.txt"), "w") as edges:
    for shape in board.GetDrawings():
        if shape.GetLayer() != pcbnew.Edge_Cuts:
            continue
        kind = shape.GetShape()
        if kind == pcbnew.SHAPE_T_SEGMENT:
            points = [mm(shape.GetStart()), mm(shape.GetEnd())]
        elif kind in (pcbnew.SHAPE_T_ARC, pcbnew.SHAPE_T_CIRCLE):
            cx, cy = mm(shape.GetCenter())
            sx, sy = mm(shape.GetStart() if kind == pcbnew.SHAPE_T_ARC else shape.GetEnd())
            radius = math.hypot(sx - cx, sy - cy)
            start = math.atan2(sy - cy, sx - cx)
            # KiCad's angle (tenths of a degree) turns from start to end on its page, whose y
            # points down: the other way round here.
            sweep = (-math.radians(shape.GetArcAngle() / 10.0) if kind == pcbnew.SHAPE_T_ARC
                     else 2 * math.pi)
            steps = max(8, int(abs(sweep) * radius / 0.01))
            points = [(cx + radius * math.cos(start + sweep * k / steps),
                       cy + radius * math.sin(start + sweep * k / steps)) for k in range(steps + 1)]
        else:
            sys.exit("edge shape %d not handled" % kind)
        for x, y in points:
            edges.write("%.6f %.6f\n" % (x, y))
        edges.write("\n")
