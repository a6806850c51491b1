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
// The editor (709).
void editor(ElementHost &host);
// The select (710), with a list of three entries.
void select(ElementHost &host);
// The bar graph (707).
void bargraph(ElementHost &host);
// The shape (711).
void shape(ElementHost &host);
// The picture (712).
void picture(ElementHost &host);
// The language switch (714).
void language(ElementHost &host);
// The plain rectangle (704).
void rectangle(ElementHost &host);
// The first legacy rectangle (701), both choices variable: three colours
// and two pictures.
void rectangleV1(ElementHost &host);
// The second legacy rectangle (702).
void rectangleV2(ElementHost &host);

} // namespace ElementSetUps
