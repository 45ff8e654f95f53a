/*
 * Connects the clicked signals of six push buttons to the form's own handlers, and holds the
 * form's handlers for those buttons and for the list's mouse, key and drag events.
 */
#include <QPushButton>

#include "app/form1.h"
#include "input_list_view.h"

namespace vantorel {

// The buttons must exist before this runs. Run it once for each form: a second run would connect
// every button again, and one click would then call its handler twice.
void Form1::connectInputListHandlers() {
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(PushButton8, &QPushButton::clicked, this, &Form1::PushButton8_Click);
    connect(PushButton9, &QPushButton::clicked, this, &Form1::PushButton9_Click);
    connect(PushButton10, &QPushButton::clicked, this, &Form1::PushButton10_Click);
}

void Form1::ListView1_DblClick() {}
void Form1::ListView1_KeyDown(int, int) {}
void Form1::ListView1_ItemClick() {}
void Form1::ListView1_MouseDown(int, int, int, int) {}
void Form1::ListView1_MouseMove(int, int, int, int) {}
void Form1::ListView1_MouseUp(int, int, int, int) {}
bool Form1::ListView1_OLEDragOver(const QMimeData*) { return false; }
void Form1::ListView1_OLEDragDrop(const QMimeData*) {}
void Form1::PushButton5_Click() {}
void Form1::PushButton6_Click() {}
void Form1::PushButton7_Click() {}
void Form1::PushButton8_Click() {}
void Form1::PushButton9_Click() {}
void Form1::PushButton10_Click() {}

}  // namespace vantorel
