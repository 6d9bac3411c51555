#pragma once

// An error that carries, besides what a person reads, a further text for the details of the
// box that tells it (a database error: the engine's own words). A message box shown while
// such an error is being handled, with the error's text in its own, gets that further text
// behind its details button.
#include <QString>

namespace ui {

class ErroDetalhado {
public:
    virtual ~ErroDetalhado() = default;
    // What a person reads.
    virtual QString textoErro() const = 0;
    // The further text; empty when there is none.
    virtual QString detalheErro() const = 0;
};

} // namespace ui
