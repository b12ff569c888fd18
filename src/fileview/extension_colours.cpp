/*
 * Maps a file name's extension, upper-cased, to one of 24 colour groups and on to that group's RGB
 * colour. The groups' comma lists are split once, on first use, into a hash table from extension
 * to group number, where the earlier group keeps an extension that appears twice. ExtensionGroup
 * reads the table, GroupColour reads the group array, and ExtensionColour joins the two, with
 * group 0 meaning no colour.
 */
#include "fileview/extension_colours.h"

#include <array>
#include <string>
#include <unordered_map>

namespace v2 {

namespace {

struct Group {
  Rgb colour;
  const char* extensions;
};

// Group numbers are array positions plus one, so this order decides both the numbers and which
// group wins a shared extension such as GIF, PHP or MP4.
constexpr std::array<Group, 24> kGroups{{
    {{70, 130, 180}, "LNK,URL"},
    {{192, 112, 0}, "ASM,COB,CBL,CPP,CC,CXX,C,CBP,CS,LISP,M,PAS,PP,P,PHP,PHP3,PHP4,PHP5,PHPS,RED,RC,RC2,RESX,VB,ISS"},
    {{255, 165, 0}, "H,HPP,HXX"},
    {{255, 0, 255}, "COM,EXE,APK,DLL,DRV"},
    {{0, 0, 192}, "123,CSV,ODS,TAB,XLS,XLSB,XLSM,XLSX,XLR"},
    {{139, 0, 139}, "3GP,GIF,FLV,M1V,M2V,MPEG1,MPEG2,MPEG-1,MPEG-2,MV4,MOV,MPG,MPEG,MPE,MP4,RM,WMV,WTV"},
    {{34, 139, 34}, "HTML,HTM,XHTML,XHTM,MHTML,MHTM"},
    {{0, 139, 139}, "CAB,7Z,ARC,ARJ,JAR,LHA,TAR,GZ,ZIP,PAK"},
    {{233, 150, 122}, "ISO,IMG,MSI,INF"},
    {{211, 0, 211}, "DB,DBF,MDB,ODB,PDB,PDI,PDX,REC,SQL,SDF,SQLITE,WDB,WMDB"},
    {{178, 34, 34}, "CDR,CPT,GDRAW,PSD,PDF,PMD,PPP,WLMP"},
    {{139, 0, 139}, "AMI,DOC,DOCM,DOCX,GDOC,LOG,ODT"},
    {{72, 61, 139}, "MYO,TAX,MMW,OFX"},
    {{153, 50, 204}, "BMP,DIB,GIF,ICO,JPG,JPEG,TIF,TIFF"},
    {{0, 206, 209}, "ODP,PPS,PPT,PPTX,SHW"},
    {{255, 0, 0}, "BAT,BAS,PHP,PY,VBS,MAK"},
    {{85, 107, 47}, "MP2,MP3,WMA,M4A,MP4,M4P,AAC"},
    {{165, 100, 10}, "HLP,CHM"},
    {{255, 20, 147}, "ASC,TXT,MSG,RTF,DAT"},
    {{128, 128, 128}, "BAK,TMP,OLD"},
    {{0, 176, 0}, "INI,CFG,PIF,DEF"},
    {{138, 43, 226}, "OBJ,LIB"},
    {{0, 191, 255}, "SCH"},
    {{0, 0, 255}, "DSW,DSP,PRJ,SLN,VCW,VCP,CSPROJ,FSPROJ,VBPROJ,DBPROJ,VCPROJ,VCXPROJ"},
}};

// Extension -> group, the first group holding it winning; built once, read
// for every painted row.
const std::unordered_map<std::string, int>& GroupTable() {
  // A function-local static, so the table is built on the first lookup and only read after that.
  static const std::unordered_map<std::string, int> table = [] {
    std::unordered_map<std::string, int> t;
    for (std::size_t g = 0; g < kGroups.size(); ++g) {
      const std::string_view list = kGroups[g].extensions;
      std::size_t from = 0;
      // Splits on commas: for LNK,URL, from 0 finds the comma at 3 and takes LNK, from 4 finds
      // none and takes URL up to 7, then from 8 passes the end and stops.
      while (from <= list.size()) {
        std::size_t comma = list.find(',', from);
        if (comma == std::string_view::npos) comma = list.size();
        // emplace leaves an existing key alone, which is how the first group holding an extension
        // keeps it.
        t.emplace(std::string(list.substr(from, comma - from)), static_cast<int>(g + 1));
        from = comma + 1;
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

int ExtensionGroup(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  // Only the text after the last dot counts: archive.tar.gz looks up GZ, while a name ending in a
  // dot or with no dot has group 0.
  if (dot == std::string_view::npos || dot + 1 >= fileName.size()) return 0;
  const std::string_view extension = fileName.substr(dot + 1);
  // No extension in the table is that long, so these return 0 without a lookup.
  if (extension.size() > 8) return 0;
  std::string upper(extension);
  // ASCII-only upper-casing: report.Txt becomes TXT, found in group 19.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const auto& table = GroupTable();
  const auto found = table.find(upper);
  return found == table.end() ? 0 : found->second;
}

Rgb GroupColour(int group) {
  // Groups out of range, 0 included, give the default-built Rgb.
  if (group < 1 || group > static_cast<int>(kGroups.size())) return {};
  return kGroups[static_cast<std::size_t>(group - 1)].colour;
}

std::optional<Rgb> ExtensionColour(std::string_view fileName) {
  const int group = ExtensionGroup(fileName);
  if (group == 0) return std::nullopt;
  return GroupColour(group);
}

}  // namespace v2
