/*
 * Connects PushButton11's clicked signal to a slot of the same form object.
 */
#include <QPushButton>

#include "app/form1.h"

namespace vantorel {

void Form1::connectJoinHandlers() { connect(PushButton11, &QPushButton::clicked, this, &Form1::PushButton11_Click); }

void Form1::PushButton11_Click() {}

void Form1::abandonJoinOnUnload() {}

}  // namespace vantorel
