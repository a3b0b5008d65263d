#pragma once

#include <QString>

#include <map>
#include <vector>

namespace veritam {

struct ApiObject;
enum class RecordKind;
enum class Section;

/// The page kept as the snapshot of an object read through the authority's API: its watched
/// values laid out as the portal's information page lays them out (label cells, section
/// headings, the paragraph of the proceedings), so that the section extractor, the history
/// and --diff read it as they read a portal page. `notes`: what is known of a proceeding,
/// by its number. The page lists the sections it gives, `given`, and says that the API names
/// no owners, restrictions or other records.
QString ApiPage(RecordKind kind, const ApiObject& object, const std::vector<Section>& given,
                const std::map<QString, QString>& notes);

} // namespace veritam
