#pragma once
// Elements set with every item away from its default, shared by the
// elements' own tests and the pairing test.

class ElementHost;

namespace ElementSetUps {

// The text element (703).
void text(ElementHost &host);

} // namespace ElementSetUps
