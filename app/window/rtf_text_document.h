#pragma once
#include <QFont>

#include "app/core/rtf/rtf_document.h"

class QTextDocument;

namespace velmora {

// Puts an RTF document into a QTextDocument, replacing what it held. Text the
// document gives no size or colour of its own is shown in `font` and the
// document's default colour.
void FillTextDocument(const RtfDocument& rtf, const QFont& font, QTextDocument& document);

}  // namespace velmora
