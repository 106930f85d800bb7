/*
 * Joins a fixed prefix to a running counter to make default names, with one set of counters shared
 * by the whole process.
 */
#include "model/name_counters.h"

namespace animotra {
namespace {
std::string Numbered(const char* prefix, int& counter) {
    // The old value goes into the name and the counter then moves on: at 1 the object name is "Obj
    // - 1" and 2 is left for the next call.
    return prefix + std::to_string(counter++);
}
}  // namespace

std::string CNameCounters::NextObjectName() {
    return Numbered("Obj - ", m_nObject);
}
std::string CNameCounters::NextRectangleName() {
    return Numbered("Rectangle - ", m_nRectangle);
}
std::string CNameCounters::NextEllipseName() {
    return Numbered("Ellipse - ", m_nEllipse);
}
std::string CNameCounters::NextPolygonName() {
    return Numbered("Polygon - ", m_nPolygon);
}
std::string CNameCounters::NextTextName() {
    return Numbered("Text - ", m_nText);
}
std::string CNameCounters::NextSymbolName() {
    return Numbered("Symbol - ", m_nSymbol);
}

void CNameCounters::ResetForNewDocument() {
    m_nObject = m_nRectangle = m_nEllipse = m_nPolygon = 1;
}

CNameCounters& AppNameCounters() {
    static CNameCounters counters;
    return counters;
}

}  // namespace animotra
