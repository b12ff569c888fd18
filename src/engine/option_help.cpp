/*
 * Supplies the fixed help text shown for /?, one raw string literal covering the command form, the
 * option syntax and each group of options.
 */
#include "engine/option_help.h"

namespace v2 {

// The literal has static storage, so the returned view stays valid for the whole program. Nothing
// here is derived from OptionParser; the text and the parser agree only as far as they are edited
// together.
std::string_view EngineOptionsHelp() {
  return R"(Quillon2 - list, total, compare, copy, move, delete and change attributes

  quillon2 [path\spec ...] [Reference/Copy To path] [/options]

With two or more paths the last one is the Reference/Copy To path. Options
may be written together (/fm/a-s/cp/s); "-" turns an option off, or selects
the upper bound for /D, /T and /S#; "+-" sets both bounds. The preset
variable Vellory2CMD is read first.

Listing
  /W  /N      wide listing, names only          /B  /BA   bare, bare with details
  /F  /FS     formatted listing and sizes       /L        lower case
  /%          bare lines for batch files        /AN       short 8.3 names
  /AU         sizes in allocation units         /IDD      include . and ..
  /AFT /CT /MFT  accessed, created, modified time          /GMT  times in GMT
  /O[-]GHNEDS sort: Group dirs, HSR, Name, Ext, Date, Size (/-O: unsorted)
  /LTO        columns follow the sort order     /TO /TS   totals only, per subdirectory
  /DR  /DE    display reference, excludes       /K /KF    confirm, only if found

Selection
  /S          subdirectories                    /RS       reference subdirectories
  /PS         search the PATH too               /E[spec|<file[@lines]]  exclude
  /DO  /FO    exclude directories only, files only
  /A[+-:]RHSDATPLCOIE  attributes: any, +all, -none of, :not all of
  /D[mmddyy|m-d-yy|-n|+n]  date since (-D up to); no digits: today
  /T[hhmm|h:mm]            time since (-T up to); no digits: now
  /S#[,.KMGT] size at least (-S# at most), e.g. /S1.5M /-S1,000K

Reference comparison
  /MS /MD /MN /MO  same, different size, newer, older    /M  all four
  /NM  non-matching   /NF  non-matching and newer   /DF  all but same

Operations (need /FM first)
  /FM  file manager   /CP  copy   /DEL  delete   /MV  move   /RA  reset archive
  /CA[+-]RHSAI        change attributes

  /VER  version       /?  this help
)";
}

}  // namespace v2
