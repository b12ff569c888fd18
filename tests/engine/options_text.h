/*
 * Builds one line that lists only what an EngineOptions value changed, for table-driven tests and
 * readable failure output. A default-constructed EngineOptions is the baseline. Each field is
 * checked in a fixed order and added as "name=value" only where it differs. The excludes and
 * sortKeys fields get their own formats. The result is empty when nothing differs, and items are
 * separated by single spaces.
 */
#pragma once
// EngineOptions as short text: "field=value" for every field that differs
// from its default, so a table can say exactly what an option string changed
// (and a failure shows the difference readably).

#include <string>

#include "engine/engine_options.h"
#include "platform/text.h"

namespace v2::test {

inline std::string OptionsText(const EngineOptions& o) {
  // Every comparison below is against this default-constructed value, so the printed text depends
  // on EngineOptions's own defaults.
  const EngineOptions d;
  std::string out;
  // Joins items with one space and no leading space, giving strings like "exclDirs=1 exclFiles=1".
  auto add = [&out](const std::string& item) { out += (out.empty() ? "" : " ") + item; };
  auto flag = [&](const char* name, bool v, bool def) {
    if (v != def) add(Format("%s=%d", name, v ? 1 : 0));
  };
  // Numeric fields of any width are converted to unsigned long long so one "%llu" format serves
  // them all.
  auto num = [&](const char* name, unsigned long long v, unsigned long long def) {
    if (v != def) add(Format("%s=%llu", name, v));
  };
  // The order of these calls fixes the order of items in the text, and the expected strings in
  // test tables must follow it.
  flag("help", o.helpRequested, d.helpRequested);
  flag("ver", o.versionOnly, d.versionOnly);
  flag("percent", o.percentBatch, d.percentBatch);
  flag("au", o.allocationUnits, d.allocationUnits);
  flag("an", o.alternateNames, d.alternateNames);
  num("timeKind", o.fileTimeKind, d.fileTimeKind);
  flag("gmt", o.gmtTimes, d.gmtTimes);
  num("bare", o.bareMode, d.bareMode);
  flag("formatted", o.formattedListing, d.formattedListing);
  flag("formattedSizes", o.formattedSizes, d.formattedSizes);
  flag("lower", o.lowerCase, d.lowerCase);
  flag("lto", o.lineTracksOrder, d.lineTracksOrder);
  flag("wide", o.wideListing, d.wideListing);
  flag("nameOnly", o.nameOnly, d.nameOnly);
  flag("dotDirs", o.includeDotDirs, d.includeDotDirs);
  flag("pathSearch", o.pathSearch, d.pathSearch);
  flag("totalsOnly", o.totalsOnly, d.totalsOnly);
  flag("subdirTotals", o.subdirTotals, d.subdirTotals);
  flag("displayRef", o.displayReference, d.displayReference);
  flag("displayExcl", o.displayExcludes, d.displayExcludes);
  num("confirm", o.confirm, d.confirm);
  flag("subdirs", o.subdirectories, d.subdirectories);
  flag("refSubdirs", o.referenceSubdirectories, d.referenceSubdirectories);
  flag("exclDirs", o.excludeDirectories, d.excludeDirectories);
  flag("exclFiles", o.excludeFiles, d.excludeFiles);
  // Every stored spec is printed as its own "exclude=" item, whatever the default holds, in the
  // order Specs returns.
  for (const std::string& spec : o.excludes.Specs()) add("exclude=" + spec);
  flag("exclFailed", o.excludeListFailed, d.excludeListFailed);
  num("haveAny", o.mustHaveAny, d.mustHaveAny);
  num("haveAll", o.mustHaveAll, d.mustHaveAll);
  num("notAny", o.mustNotHaveAny, d.mustNotHaveAny);
  num("notAll", o.mustNotHaveAll, d.mustNotHaveAll);
  num("sinceDate", o.sinceDate, d.sinceDate);
  num("upToDate", o.upToDate, d.upToDate);
  num("sinceTime", o.sinceTime, d.sinceTime);
  num("upToTime", o.upToTime, d.upToTime);
  num("minSize", o.minSize, d.minSize);
  num("maxSize", o.maxSize, d.maxSize);
  flag("same", o.matchSame, d.matchSame);
  flag("diffSize", o.matchDiffSize, d.matchDiffSize);
  flag("newer", o.matchNewer, d.matchNewer);
  flag("older", o.matchOlder, d.matchOlder);
  flag("nonMatching", o.nonMatching, d.nonMatching);
  flag("refCompare", o.referenceCompare, d.referenceCompare);
  flag("fm", o.fileManager, d.fileManager);
  flag("copy", o.copy, d.copy);
  flag("delete", o.deleteFiles, d.deleteFiles);
  flag("resetArchive", o.resetArchive, d.resetArchive);
  flag("changeAttr", o.changeAttributes, d.changeAttributes);
  num("add", o.attributesToAdd, d.attributesToAdd);
  num("remove", o.attributesToRemove, d.attributesToRemove);
  // Keys are printed comma-separated up to the first zero slot or kSlots. A list emptied by "/-O"
  // therefore prints as "sort=" with nothing after it.
  if (!(o.sortKeys == d.sortKeys)) {
    std::string keys;
    for (int i = 0; i < SortKeyList::kSlots && o.sortKeys[i] != 0; ++i)
      keys += (keys.empty() ? "" : ",") + std::to_string(o.sortKeys[i]);
    add("sort=" + keys);
  }
  flag("filters", o.filtersActive, d.filtersActive);
  return out;
}

}  // namespace v2::test
