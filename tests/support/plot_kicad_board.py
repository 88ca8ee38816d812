#!/usr/bin/python3
# Plots a KiCad board the way a user hands it to a fab: every copper layer, the edge and the
# legend of the front as Gerber with X2 attributes, the drills as Excellon (PTH and NPTH, decimal
# millimetres), into a folder. Prints the board's box, the box of the centre lines of its
# Edge.Cuts drawings, in Gerber coordinates (mm, y up): "BOX minX minY maxX maxY". With a third
# argument, writes there the outline from the board itself, as the judge of a cut-out: one point
# a line, "x y" in the Gerber's millimetres, arcs sampled every 0.01 mm, a blank line between
# shapes.
#   /usr/bin/python3 plot_kicad_board.py BOARD.kicad_pcb FOLDER [EDGES]
# Runs in Debian's own interpreter, which has the pcbnew module of the kicad package.
import math
import os
import sys

import pcbnew


def plot(board, folder):
    controller = pcbnew.PLOT_CONTROLLER(board)
    options = controller.GetPlotOptions()
    options.SetOutputDirectory(folder)
    options.SetPlotFrameRef(False)
    options.SetUseGerberX2format(True)
    options.SetUseGerberProtelExtensions(False)
    options.SetUseAuxOrigin(False)
    options.SetExcludeEdgeLayer(True)
    options.SetMirror(False)
    layers = [pcbnew.F_Cu, pcbnew.B_Cu, pcbnew.Edge_Cuts, pcbnew.F_SilkS]
    layers += [pcbnew.In1_Cu + i for i in range(board.GetCopperLayerCount() - 2)]
    for layer in layers:
        suffix = pcbnew.BOARD.GetStandardLayerName(layer).replace(".", "_")
        controller.SetLayer(layer)
        controller.OpenPlotfile(suffix, pcbnew.PLOT_FORMAT_GERBER, suffix)
        controller.PlotLayer()
    controller.ClosePlot()
    drills = pcbnew.EXCELLON_WRITER(board)
    drills.SetOptions(False, False, pcbnew.wxPoint(0, 0), False)
    drills.SetFormat(True, pcbnew.EXCELLON_WRITER.DECIMAL_FORMAT, 3, 3)
    drills.CreateDrillandMapFilesSet(folder, True, False)


def edge_box(board):
    box = None
    for shape in board.GetDrawings():
        if shape.GetLayer() != pcbnew.Edge_Cuts:
            continue
        b = shape.GetBoundingBox()
        half = shape.GetWidth() // 2
        edges = (b.GetLeft() + half, b.GetTop() + half, b.GetRight() - half, b.GetBottom() - half)
        box = edges if box is None else (min(box[0], edges[0]), min(box[1], edges[1]),
                                         max(box[2], edges[2]), max(box[3], edges[3]))
    left, top, right, bottom = (v / 1e6 for v in box)
    # Gerber's y is the page's y turned upward.
    return left, -bottom, right, -top


def mm(point):
    return point.x / 1e6, -point.y / 1e6


def edge_points(shape):
    kind = shape.GetShape()
    if kind == pcbnew.SHAPE_T_SEGMENT:
        return [mm(shape.GetStart()), mm(shape.GetEnd())]
    if kind not in (pcbnew.SHAPE_T_ARC, pcbnew.SHAPE_T_CIRCLE):
        sys.exit("edge shape %d not handled" % kind)
    cx, cy = mm(shape.GetCenter())
    sx, sy = mm(shape.GetStart() if kind == pcbnew.SHAPE_T_ARC else shape.GetEnd())
    radius = math.hypot(sx - cx, sy - cy)
    start = math.atan2(sy - cy, sx - cx)
    # KiCad's angle (tenths of a degree) turns from start to end on its page, whose y points
    # down: the other way round here.
    sweep = (-math.radians(shape.GetArcAngle() / 10.0) if kind == pcbnew.SHAPE_T_ARC
             else 2 * math.pi)
    steps = max(8, int(abs(sweep) * radius / 0.01))
    return [(cx + radius * math.cos(start + sweep * k / steps),
             cy + radius * math.sin(start + sweep * k / steps)) for k in range(steps + 1)]


def write_edges(board, path):
    with open(path, "w") as edges:
        for shape in board.GetDrawings():
            if shape.GetLayer() != pcbnew.Edge_Cuts:
                continue
            for x, y in edge_points(shape):
                edges.write("%.6f %.6f\n" % (x, y))
            edges.write("\n")


def main():
    board = pcbnew.LoadBoard(sys.argv[1])
    # A relative folder would be taken from the board's own.
    folder = os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    plot(board, folder)
    if len(sys.argv) > 3:
        write_edges(board, sys.argv[3])
    print("BOX %.6f %.6f %.6f %.6f" % edge_box(board))


main()
