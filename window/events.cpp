#include "events.h"

#include "handlers.h"

namespace moxelu {

namespace {
RunState runState = RunState::Starting;
ProgramTrace programTrace = nullptr;
}  // namespace

RunState CurrentRunState() { return runState; }
void EnterRunState(RunState state) { runState = state; }

void SetProgramTrace(ProgramTrace trace) { programTrace = trace; }
void TraceProgramStep(const char* name) {
    if (programTrace) programTrace(name);
}

bool FireEvent(Event event, uint32_t elapsed) {
    if (runState != RunState::Running) return false;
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
