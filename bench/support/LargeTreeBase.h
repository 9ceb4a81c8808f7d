#pragma once
// A base of the size the project tree must open without freezing the window: 1,000
// templates of five slots, 100,000 facts, 20,000 rules of three conditions and two actions,
// 200 rule templates and a few scales, with a tenth of everything in folders.
#include "model/KnowledgeBase.h"

#include <memory>

std::shared_ptr<TKnowledgeBase> MakeLargeTreeBase(int templates = 1000, int facts = 100000, int rules = 20000);
