#pragma once
// The plan of a mended copy of one RIFF 'AVI ' form (CopyPlan.h), decided from the structure
// reading's tree before a byte is written.
//
// Threads: planning reads the input through the SizedFile it is given (the old index, the
// records, the first bytes of frames whose flags it must find) and touches nothing else but
// the stop flag, so a window runs it on a worker thread with a file of its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mend/CopyPlan.h"
#include "mend/MendInput.h"

namespace brisquen {

// "dropped", "left out", ...: an action's kind as "OFFSET action: message" says it.
std::string_view MendActionName(MendActionKind kind);

// The RIFF 'AVI ' forms of a file that can each be mended into a copy of its own, in order:
// two files joined end to end give two.
std::vector<uint32_t> AviForms(const ChunkTree& tree);
// The plan for one of them. A stop leaves the plan CannotMend with the reason "stopped".
MendPlan PlanMend(const MendInput& input, uint32_t form);

// "412 frames kept, 1 dropped, 11510 bytes left out, index rebuilt".
std::string MendSummary(const MendPlan& plan);

}  // namespace brisquen
