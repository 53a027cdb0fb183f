// The program's phase (starting, creating its window, running, ending) and
// the six events that have handlers.
// An event fires its handler only in the running phase.
#pragma once

#include <cstdint>

namespace moxelu {

enum class ProgramPhase { Starting, Creating, Running, Ending };

enum class Event { Created, SizeChanged, Idle, RomajiClick, HomophoneClick, StripClick };

ProgramPhase CurrentProgramPhase();
void EnterProgramPhase(ProgramPhase phase);

// Runs the event's handler if the program is running. `elapsed` is the idle
// event's milliseconds since its idle period began. Returns the handler's
// result, which only the idle event has: none, which counts as false.
bool FireEvent(Event event, uint32_t elapsed = 0);

// Observation for the tests: called with a handler's name before it runs,
// and with "ReleaseTables" when the tables are released at the end.
using ProgramTrace = void (*)(const char* name);
void SetProgramTrace(ProgramTrace trace);
void TraceProgramStep(const char* name);

}  // namespace moxelu
