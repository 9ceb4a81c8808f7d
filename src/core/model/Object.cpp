#include "model/Object.h"

TObject::~TObject() = default;
