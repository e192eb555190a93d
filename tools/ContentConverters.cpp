#include "tools/ContentBuilder.h"

// Sources packed as they are need no converter: their extension names their resource type.
void RegisterContentConverters(ContentBuilder& builder) { (void)builder; }
