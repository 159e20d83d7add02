#pragma once

#include <QRectF>
#include <QString>

#include <vector>

namespace qv {

// One line of text read from an image: its text as the recogniser spells it, and where each word
// of it lies. Word boxes are in the image's pixels, origin top left.
struct RecognizedLine {
    struct Word {
        qsizetype start = 0; // UTF-16 offset of the word in `text`
        qsizetype length = 0;
        QRectF box;

        bool operator==(const Word&) const = default;
    };

    QString text;
    std::vector<Word> words;

    // Around all its words; empty without words.
    QRectF box() const
    {
        QRectF around;
        for (const Word& word : words)
            around = around.united(word.box);
        return around;
    }

    bool operator==(const RecognizedLine&) const = default;
};

} // namespace qv
