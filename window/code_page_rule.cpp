/*
 * The start-up notice is due for every ANSI code page except 936.
 */
#include "code_page_rule.h"

namespace moxelu {

bool NeedsCodePageNotice(unsigned ansiCodePage) { return ansiCodePage != kProgramCodePage; }

}  // namespace moxelu
