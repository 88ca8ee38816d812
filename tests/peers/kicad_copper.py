"""Plots the copper layers of a KiCad board as Gerber files, as a user exports them.

Run with Debian's own interpreter, whose kicad package brings the pcbnew module:
    /usr/bin/python3 kicad_copper.py BOARD.kicad_pcb OUT_DIR
writes OUT_DIR/front.gbr (F.Cu) and OUT_DIR/back.gbr (B.Cu).
"""
import os
import sys

import pcbnew


def main():
    board_path, out_dir = sys.argv[1], sys.argv[2]
    board = pcbnew.LoadBoard(board_path)
    plot = pcbnew.PLOT_CONTROLLER(board)
    options = plot.GetPlotOptions()
    options.SetOutputDirectory(out_dir)
    options.SetPlotFrameRef(False)
    options.SetUseAuxOrigin(False)
    options.SetUseGerberProtelExtensions(False)
    stem = os.path.splitext(os.path.basename(board_path))[0]
    for name, layer in (("front", pcbnew.F_Cu), ("back", pcbnew.B_Cu)):
        plot.SetLayer(layer)
        plot.OpenPlotfile(name, pcbnew.PLOT_FORMAT_GERBER, name)
        plot.PlotLayer()
        plot.ClosePlot()
        os.replace(os.path.join(out_dir, stem + "-" + name + ".gbr"),
                   os.path.join(out_dir, name + ".gbr"))


if __name__ == "__main__":
    main()
