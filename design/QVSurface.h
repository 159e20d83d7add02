#pragma once

#include "QVColor.h"

#include <QWidget>

#include <optional>

namespace qv {

// A rounded face for a box (a group card, an input field, a well, a notice, an inspector box): a
// fill with corners of `radius` and, where given, a line of `strokeWidth` along the inside of its
// edge. Children are laid out by the caller. Its colours are tokens that follow the look in effect,
// or fixed ones on a face that keeps its own look.
class QVSurface : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QVAnyColor fill;
        double radius = 0;
        std::optional<QVAnyColor> stroke = std::nullopt;
        double strokeWidth = 1;
    };

    // A card face with a strong outline, the look of groups, notices and input fields.
    static Look card(double radius);
    // A recessed face without outline, the look of paths and lists.
    static Look well(double radius);

    explicit QVSurface(Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace qv
