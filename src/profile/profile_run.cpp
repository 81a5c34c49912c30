#include "profile/profile_run.h"

namespace velmora {

ProfileRun MakeProfileRun(const ProfileFields& fields, const ProfileOptions& options) {
    ProfileRun run;
    run.inputs = RunInputs(fields.folder, fields.extension, fields.site_url, fields.file_name);
    run.options.index_name = options.index_name;
    run.options.indexable = options.indexable;
    run.options.clean_urls = options.clean_urls;
    run.options.slash = options.slash;
    run.options.robots_txt = options.robots_txt;
    run.options.split = options.split;
    run.options.sort = options.sort;
    run.options.ascii = options.ascii;
    run.options.patterns = options.exclusions;
    return run;
}

}  // namespace velmora
