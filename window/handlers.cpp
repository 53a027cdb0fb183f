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

// Three read-replace-write rounds on 编辑框1: the kana filter, then "(", then ")".
void HandleStripClick() {
    writeControlText(Control::Box1, StripNonKana(readControlText(Control::Box1)));
    writeControlText(Control::Box1, replaceText(readControlText(Control::Box1), "(", ""));
    writeControlText(Control::Box1, replaceText(readControlText(Control::Box1), ")", ""));
}

}  // namespace moxelu
