#include "handlers.h"

#include "control_access.h"
#include "kana_filter.h"
#include "kana_tables.h"
#include "layout.h"
#include "reading.h"

namespace moxelu {

void HandleCreated() { BuildKanaTables(); }

void HandleSizeChanged() { LayOutControls(); }

void HandleIdle(uint32_t /*elapsedMilliseconds*/) { LayOutControls(); }

void HandleRomajiClick() { writeControlText(Control::Box2, ConvertToRomaji(readControlText(Control::Box1))); }

void HandleHomophoneClick() { writeControlText(Control::Box2, ConvertToHomophones(readControlText(Control::Box1))); }

// The kana filter, then every "(" and every ")" removed, in one pass and one
// write to 编辑框1: the same text as three read-replace-write rounds, and
// nothing observes the box between them.
void HandleStripClick() { writeControlText(Control::Box1, StripToKana(readControlText(Control::Box1))); }

}  // namespace moxelu
