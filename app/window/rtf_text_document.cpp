/*
 * Builds a QTextDocument from a parsed RTF document. Each paragraph becomes a text block with its
 * alignment, left indent and space after, converted from twips to pixels. Each run is inserted
 * with its own character format over the given font.
 */
#include "app/window/rtf_text_document.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QStringList>

namespace velmora {

namespace {

// At the screen's usual 96 dots per inch: 1440 twips to the inch.
constexpr double kPixelsPerTwip = 96.0 / 1440.0;

Qt::Alignment ToQt(RtfAlignment alignment) {
  switch (alignment) {
    case RtfAlignment::kCenter: return Qt::AlignHCenter;
    case RtfAlignment::kRight: return Qt::AlignRight;
    case RtfAlignment::kJustify: return Qt::AlignJustify;
    case RtfAlignment::kLeft: break;
  }
  return Qt::AlignLeft;
}

// Example: a left indent of 720 twips, half an inch, becomes 48 pixels.
QTextBlockFormat BlockFormat(const RtfParagraphFormat& format) {
  QTextBlockFormat block;
  block.setAlignment(ToQt(format.alignment));
  block.setLeftMargin(format.leftIndentTwips * kPixelsPerTwip);
  block.setBottomMargin(format.spaceAfterTwips * kPixelsPerTwip);
  return block;
}

QTextCharFormat CharFormat(const RtfDocument& rtf, const RtfCharFormat& format, const QFont& font) {
  QTextCharFormat chars;
  chars.setFontFamilies(QStringList{font.family()});
  // RTF sizes are in half points, so 24 gives 12 pt. Without a size the run takes the given font's
  // pixel size.
  if (format.halfPoints > 0) {
    chars.setFontPointSize(format.halfPoints / 2.0);
  } else {
    chars.setProperty(QTextFormat::FontPixelSize, font.pixelSize());
  }
  chars.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
  chars.setFontItalic(format.italic);
  chars.setFontUnderline(format.underline);
  // A colour is set only when the index resolves to a colour in the document. Otherwise the
  // document's default colour applies.
  if (const auto color = rtf.Color(format.colorIndex)) chars.setForeground(QColor(color->red, color->green, color->blue));
  return chars;
}

}  // namespace

void FillTextDocument(const RtfDocument& rtf, const QFont& font, QTextDocument& document) {
  document.clear();
  document.setDefaultFont(font);
  QTextCursor cursor(&document);
  bool first = true;
  for (const RtfParagraph& paragraph : rtf.paragraphs) {
    // The cleared document already holds one empty block. The first paragraph formats that block
    // instead of adding one, so no empty line leads the text.
    if (first) {
      cursor.setBlockFormat(BlockFormat(paragraph.format));
      first = false;
    } else {
      cursor.insertBlock(BlockFormat(paragraph.format));
    }
    for (const RtfRun& run : paragraph.runs) {
      cursor.insertText(QString::fromStdString(run.text), CharFormat(rtf, run.format, font));
    }
  }
}

}  // namespace velmora
