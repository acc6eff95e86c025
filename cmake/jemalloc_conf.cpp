// jemalloc's settings for every program linked with it (read at its first
// allocation). By default it keeps four arenas per core and large caches
// per thread: a search's dozen threads then each hold their own partly used
// pages and cached blocks, 10-15 MB on a tree of 150,000 files. Four arenas
// and smaller caches cost no measurable time.
extern "C" {
extern const char *malloc_conf;
__attribute__((visibility("default"))) const char *malloc_conf
    = "narenas:4,tcache_max:4096,tcache_nslots_small_max:64";
}
