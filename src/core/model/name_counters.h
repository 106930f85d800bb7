// The six counters that give new objects their default names. They belong to the application;
// the new and open roads reset the first four, text and symbol numbering runs on until exit.
#pragma once

#include <string>

namespace animotra {

class CNameCounters {
public:
    std::string NextObjectName();
    std::string NextRectangleName();
    std::string NextEllipseName();
    std::string NextPolygonName();
    std::string NextTextName();
    std::string NextSymbolName();
    // Image, rectangle, ellipse and polygon numbering start again at 1.
    void ResetForNewDocument();

private:
    int m_nObject = 1;
    int m_nRectangle = 1;
    int m_nEllipse = 1;
    int m_nPolygon = 1;
    int m_nText = 1;
    int m_nSymbol = 1;
};

// The process's counters (owned by the application; the core takes them from here).
CNameCounters& AppNameCounters();

}  // namespace animotra
