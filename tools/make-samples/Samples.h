#pragma once
// The bundled sample bases.
#include "SampleBuilder.h"

namespace samples {
std::unique_ptr<TKnowledgeBase> MakeCarDiagnosis(Lang lang);
std::unique_ptr<TKnowledgeBase> MakePatients(Lang lang);
} // namespace samples
