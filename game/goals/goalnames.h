// The building models and categories as the goals name and count them.
#pragma once

constexpr int kGoalModels = 45;

// The model's category (0..7), -1 for an id without a building model.
int GoalModelCategory(int nModel);
bool GoalModelExists(int nModel);
// For a model id 1..44 its display name (plural when asked). Model 0 with bAnyHouse gives the text
// of "FIS_HOUSES" / "FIS_HOUSE". Anything else gives the empty text. The text lives in a buffer
// the next call overwrites.
const char* GoalModelName(int nModel, bool bPlural, bool bAnyHouse);
// The text of "FIS_TYPE_NAME_<LOT|HOUSE|...|FARM>" (with "_PLURAL" when asked) for category 0..7,
// else the empty text; in a second buffer the next call overwrites.
const char* GoalCategoryName(int nCategory, bool bPlural);

// Where the names and categories come from: the building model table unless set otherwise
// (tests); an empty source goes back to the table.
struct CGoalModelSource {
  int (*pfnCategory)(int nModel) = nullptr;                       // -1 without a model
  const char* (*pfnDisplayName)(int nModel, bool bPlural) = nullptr;  // the localised name
};
void SetGoalModelSource(const CGoalModelSource& source);
