/*
 * Keeps the program's phase and an optional trace hook in file-level state, and sends each event
 * to its handler. FireEvent does nothing until the phase is Running, so EnterProgramPhase(Running)
 * must come first. Each dispatch reports the handler's name to the trace before the handler runs.
 */
#include "events.h"

#include "handlers.h"

namespace moxelu {

namespace {
ProgramPhase programPhase = ProgramPhase::Starting;
ProgramTrace programTrace = nullptr;
}  // namespace

ProgramPhase CurrentProgramPhase() { return programPhase; }
void EnterProgramPhase(ProgramPhase phase) { programPhase = phase; }

void SetProgramTrace(ProgramTrace trace) { programTrace = trace; }
void TraceProgramStep(const char* name) {
    // With no trace set, the steps go unreported.
    if (programTrace) programTrace(name);
}

bool FireEvent(Event event, uint32_t elapsed) {
    if (programPhase != ProgramPhase::Running) return false;
    switch (event) {
    case Event::Created: TraceProgramStep("HandleCreated"); HandleCreated(); break;
    case Event::SizeChanged: TraceProgramStep("HandleSizeChanged"); HandleSizeChanged(); break;
    case Event::Idle: TraceProgramStep("HandleIdle"); HandleIdle(elapsed); break;
    case Event::RomajiClick: TraceProgramStep("HandleRomajiClick"); HandleRomajiClick(); break;
    case Event::HomophoneClick: TraceProgramStep("HandleHomophoneClick"); HandleHomophoneClick(); break;
    case Event::StripClick: TraceProgramStep("HandleStripClick"); HandleStripClick(); break;
    }
    return false;  // no handler returns a result
}

}  // namespace moxelu
