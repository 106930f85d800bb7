/*
 * Keeps one replaceable callback that turns message ids into text.
 */
#include "base/message_text.h"

namespace animotra {

namespace {
// Built on first use, so it is ready even during static initialization.
MessageTextProvider& Provider() {
    static MessageTextProvider provider;
    return provider;
}
}  // namespace

void SetMessageTextProvider(MessageTextProvider provider) {
    Provider() = std::move(provider);
}

std::string MessageText(int id) {
    return Provider() ? Provider()(id) : std::string();
}

}  // namespace animotra
