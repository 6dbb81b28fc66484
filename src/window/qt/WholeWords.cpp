// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/WholeWords.h"

#include <QCoreApplication>

#include <iterator>

namespace lirabel::window {
namespace {

// Captions whose translations must be cut short to fit their places: the staff, the ranges, the
// fixed-display boxes and the show-syllable button's three captions. Their whole words are
// translated apart, under the same source text told apart by the comment.
constexpr struct {
    const char* source;
    const char* comment;
} shortened[] = {
    QT_TRANSLATE_NOOP3("Form1", "二巻信号ラッパ", "whole words"),
    QT_TRANSLATE_NOOP3("Form1", "加線ひとつ", "whole words"),
    QT_TRANSLATE_NOOP3("Form1", "加線ふたつ", "whole words"),
    QT_TRANSLATE_NOOP3("Form1", "加線みっつ", "whole words"),
    QT_TRANSLATE_NOOP3("Form1", "上5線(フルート)", "whole words"),
    QT_TRANSLATE_NOOP3("Form1", "音符表示固定", "whole words"),
    QT_TRANSLATE_NOOP3("Form1", "階名表示固定", "whole words"),
    QT_TRANSLATE_NOOP3("Form1", "Tpの指番号表示固定", "whole words"),
    QT_TRANSLATE_NOOP3("Form1", "階名を表示", "whole words"),
    QT_TRANSLATE_NOOP3("Form1", "Tp指番号", "whole words"),
    QT_TRANSLATE_NOOP3("Form1", "階名＆Tp指", "whole words"),
};

} // namespace

QString wholeWords(const QString& source) {
    const QByteArray utf8 = source.toUtf8();
    for (const auto& s : shortened) {
        if (utf8 != s.source) continue;
        const QString whole = QCoreApplication::translate("Form1", s.source, s.comment);
        // Untranslated, the source comes back: the caption is whole already.
        return whole == source ? QString() : whole;
    }
    return {};
}

} // namespace lirabel::window
