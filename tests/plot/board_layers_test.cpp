/*
 * Checks how a file's name and the opening of its content together settle which board layer it
 * holds. A row gives guessLayer both, and the expected reason tells which of them decided: "X2 "
 * with the attribute's value, or "Name " with the matched part of the name. The heads come from
 * two short samples, one Gerber and one Excellon, so a row can pair a name with content that fits
 * it or contradicts it. boardNameOf is tested apart, on names alone.
 */
#include "plot/board_layers.h"

#include <gtest/gtest.h>

namespace talvoren {
namespace {

// Neither sample carries a file function, so a row using one bare can be decided only by its name
// and kind of content.
const std::string kGerber = "G04 a layer*\n%FSLAX46Y46*%\n%MOMM*%\nM02*\n";
const std::string kExcellon = "M48\nMETRIC\nT1C0.8\n%\nT1\nX1Y1\nM30\n";

std::string withFunction(const std::string& function) {
  return "%TF.FileFunction," + function + "*%\n" + kGerber;
}

TEST(BoardLayersTest, TheAttributeOrElseTheNameSaysWhatAFileIs) {
  struct Case {
    const char* name;
    std::string head;
    // Unknown is design data whose layer stays open; None is content that is no design data at
    // all.
    LayerRole role;
    // Kept even where the content overrules the name: x-F_Cu.gbr holding Excellon is Unknown, yet
    // still gives "Name -F_Cu".
    const char* reason;
    // Filled in the Unused rows alone, with the German word for what the layer holds.
    const char* what;
  };
  // X.TXT and liesmich.txt share an ending, so only the content parts the drill file from the
  // note.
  const Case cases[] = {
      {"x-F_Cu.gbr", kGerber, LayerRole::Front, "Name -F_Cu", ""},
      {"x-B.Cu.gbr", kGerber, LayerRole::Back, "Name -B.Cu", ""},
      {"x-Edge_Cuts.gbr", kGerber, LayerRole::Outline, "Name -Edge_Cuts", ""},
      {"x-In2_Cu.gbr", kGerber, LayerRole::Inner, "Name -In2_Cu", ""},
      {"x-PTH.drl", kExcellon, LayerRole::Drill, "Name -PTH", ""},
      {"x.drl", kExcellon, LayerRole::Drill, "Name .drl", ""},
      {"X.GTL", kGerber, LayerRole::Front, "Name .GTL", ""},
      {"X.GBL", kGerber, LayerRole::Back, "Name .GBL", ""},
      {"X.GM1", kGerber, LayerRole::Outline, "Name .GM1", ""},
      {"X.G2", kGerber, LayerRole::Inner, "Name .G2", ""},
      {"X.TXT", kExcellon, LayerRole::Drill, "Name .TXT", ""},
      {"x.sol", kGerber, LayerRole::Back, "Name .sol", ""},
      {"x.dim", kGerber, LayerRole::Outline, "Name .dim", ""},
      {"x-F_SilkS.gbr", kGerber, LayerRole::Unused, "Name -F_SilkS", "Bestückungsdruck"},
      {"X.GTS", kGerber, LayerRole::Unused, "Name .GTS", "Lötstoppmaske"},
      // The attribute goes before the name.
      {"x-F_Cu.gbr", withFunction("Soldermask,Top"), LayerRole::Unused, "X2 Soldermask,Top",
       "Lötstoppmaske"},
      {"oben.gbr", withFunction("Copper,L1,Top"), LayerRole::Front, "X2 Copper,L1,Top", ""},
      {"b.gbr", "G04 #@! TF.FileFunction,Copper,L2,Bot*\n" + kGerber, LayerRole::Back,
       "X2 Copper,L2,Bot", ""},
      {"i.gbr", withFunction("Copper,L2,Inr"), LayerRole::Inner, "X2 Copper,L2,Inr", ""},
      {"r.gbr", withFunction("Profile,NP"), LayerRole::Outline, "X2 Profile,NP", ""},
      {"l.xyz", "; #@! TF.FileFunction,NonPlated,1,2,NPTH\n" + kExcellon, LayerRole::Drill,
       "X2 NonPlated,1,2,NPTH", ""},
      {"l.gbr", withFunction("Plated,1,2,PTH,Drill"), LayerRole::Unused, "X2 Plated,1,2,PTH,Drill",
       "Bohrungen im Gerber-Format"},
      {"k.gbr", withFunction("Keepout,Top"), LayerRole::Unknown, "X2 Keepout,Top", ""},
      // A name whose content does not fit, and design files named nothing known.
      {"x-F_Cu.gbr", kExcellon, LayerRole::Unknown, "Name -F_Cu", ""},
      {"raetsel.gbr", kGerber, LayerRole::Unknown, "", ""},
      {"raetsel.nc", kExcellon, LayerRole::Unknown, "", ""},
      // No design file: a note, a project, a job file.
      {"liesmich.txt", "Bohrer nachschleifen\n", LayerRole::None, "", ""},
      {"x.kicad_pcb", "(kicad_pcb (version 20211014))", LayerRole::None, "", ""},
      {"x-job.gbrjob", "{ \"Header\": {} }", LayerRole::None, "", ""},
      {"x.pls", "[playlist]\n", LayerRole::None, "", ""},
  };
  for (const Case& c : cases) {
    const LayerGuess g = guessLayer(c.name, c.head);
    // The name x-F_Cu.gbr stands in three rows, so the start of the head is printed to tell them
    // apart.
    EXPECT_EQ(g.role, c.role) << c.name << " " << c.head.substr(0, 30);
    EXPECT_EQ(g.reason, c.reason) << c.name;
    EXPECT_EQ(g.what, c.what) << c.name;
  }
}

TEST(BoardLayersTest, TheBoardsNameIsTheFileNameWithoutItsLayer) {
  EXPECT_EQ(boardNameOf("pic_programmer-F_Cu.gbr"), "pic_programmer");
  // Only the last hyphenated part goes, and only as a layer: "my-board" keeps its own hyphen.
  EXPECT_EQ(boardNameOf("my-board-NPTH.drl"), "my-board");
  EXPECT_EQ(boardNameOf("my-board.GTL"), "my-board");
  EXPECT_EQ(boardNameOf("top"), "top");
}

}  // namespace
}  // namespace talvoren
