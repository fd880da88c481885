// The anchor of a conversion: a copy made as durable as the converter's
// output, that is `cp --reflink=never` and then an fsync of the copy and of
// its directory. In place, the copy goes to a temporary name, is synced and
// renamed over the destination, and the directory is synced.
#pragma once

#include <string>

namespace bench {

// True when every step succeeded. cp runs as a child of the caller, so its
// time counts among the caller's children.
bool DurableCopy(const std::string& from, const std::string& to, bool inPlace);

}  // namespace bench
