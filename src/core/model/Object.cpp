#include "model/Object.h"

#include "model/ElementKind.h"

TObject::~TObject() = default;

TElementKind TObject::ElementKind() const { return TElementKind::None; }
