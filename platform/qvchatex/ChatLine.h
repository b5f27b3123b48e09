// A chat line may begin with a font mark, "<f=Face>" or "<f=Face,more>", as the emotion symbols
// the players send ("<f=Webdings>J"): the rest of the line is drawn in that face.
#pragma once

#include <string>

// Splits the mark off: strFace gets the face (empty without a mark), strBody the text after it. A
// "<f=" without its closing '>' is no mark and stays in the text.
void SplitChatLine(const std::string& strLine, std::string& strFace, std::string& strBody);
