#!/usr/bin/python3
# Plots a KiCad board the way a user hands it to a fab: every copper layer, the edge and the
# legend of the front as Gerber with X2 attributes, the drills as Excellon (PTH and NPTH, decimal
# millimetres), into a folder. Prints the board's box, the box of the centre lines of its
# Edge.Cuts drawings, in Gerber coordinates (mm, y up): "BOX minX minY maxX maxY".
#   /usr/bin/python3 plot_kicad_board.py BOARD.kicad_pcb FOLDER
# Runs in Debian's own interpreter, which has the pcbnew module of the kicad package.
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


def main():
    board = pcbnew.LoadBoard(sys.argv[1])
    # A relative folder would be taken from the board's own.
    folder = os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    plot(board, folder)
    print("BOX %.6f %.6f %.6f %.6f" % edge_box(board))


main()
