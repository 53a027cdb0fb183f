// The six handlers that connect MainWindow to the logic. Called
// only through FireEvent. Every text a handler reads or gets is released
// before it returns (they are values that go out of scope).
#pragma once

#include <cstdint>

namespace moxelu {

void HandleCreated();
void HandleSizeChanged();
void HandleIdle(uint32_t elapsedMilliseconds);
void HandleRomajiClick();
void HandleHomophoneClick();
void HandleStripClick();

}  // namespace moxelu
