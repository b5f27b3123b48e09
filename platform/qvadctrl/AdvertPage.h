// Where the advert control finds the picture of a page: a page address ("file://" or a plain path,
// relative ones to the program folder) names either a picture file or a local page (.htm, .html)
// whose first <img src="..."> names the picture, relative to the page's folder. Web addresses have
// no local picture.
#pragma once

#include <windows.h>

#include <string>

// The path of the page's picture, or an empty text when the page names none.
std::string FindAdvertPicture(const std::string& strPage);

// The src of the first <img ...> tag of an HTML text (case-insensitive; quoted with " or ' or not),
// or an empty text.
std::string FirstImageSource(const std::string& strHtml);
