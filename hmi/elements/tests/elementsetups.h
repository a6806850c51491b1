#pragma once
// Elements set with every item away from its default, shared by the
// elements' own tests and the pairing test.

class ElementHost;

namespace ElementSetUps {

// The text element (703).
void text(ElementHost &host);
// The button (705).
void button(ElementHost &host);
// The switch (706).
void switchElement(ElementHost &host);
// The display (708).
void display(ElementHost &host);
// The four-state display (713).
void display2(ElementHost &host);

} // namespace ElementSetUps
