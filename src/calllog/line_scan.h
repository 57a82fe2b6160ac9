// The filter in front of the judge: passing over the lines of a log that
// cannot be call entries, a whole buffer at a time, so the reader copies
// and judges only the few lines that may be calls. It may stop at a line
// the judge refuses, but never passes over one with a piece the judge
// would take.
//
// A call's date begins with the first '/' at index DATE_SEARCH_START or
// later of a piece, with its second '/' and the on-line time's ':' at
// their places after it (entry_rule.h). A piece is a part of its line with
// the carriage returns dropped, so the date's '/' stands at least as far
// into the line. Where no carriage return lies among the date's bytes in
// the line, they lie there as in the piece: a mark of entry_marks.h.
// Where one does, the last of them stands before another of the date's
// bytes: a mark too. Either mark stands DATE_SEARCH_START or more bytes
// into the line, so a line without such a mark is no entry, in any of
// its pieces. A NUL only cuts a piece's text shorter.
#pragma once

#include "calllog/entry_rule.h"

namespace callsum {

// Scans [begin, end), where begin is the start of a line, for the next
// line to judge in full. Returns the start of the first line that may
// hold an entry or, when there is none, of the last line begun, which
// may go on past end (end itself when the last line is ended).
const char* next_line_to_judge(const char* begin, const char* end);

}  // namespace callsum
