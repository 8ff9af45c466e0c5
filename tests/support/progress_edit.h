#pragma once
// Progress set up for a test the way a save file brings it: the record of the state, changed by
// `edit`, taken over. A test so starts from any progress without a way round the operations.

#include "platform/datetime.h"
#include "progress/data_holder.h"
#include "progress/data_state.h"

namespace gh::testing {

template <typename Edit>
void EditProgress(DataState& state, Edit&& edit) {
  DataHolder holder = state.ToHolder(Clock::Now());
  edit(holder);
  state.TakeOver(holder);
}

template <typename Edit>
void EditProgress(Edit&& edit) {
  EditProgress(Progress(), edit);
}

}  // namespace gh::testing
