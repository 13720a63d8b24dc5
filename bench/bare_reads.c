/* The floor for a whole `cantabrix list --recurse` process: walk a folder and
 * its subfolders the plainest way (entries in the order the file system
 * returns them, names beginning with "." skipped), open every file by its
 * full path and read it whole, and print the number of files and bytes.
 * Nothing is decoded, parsed or listed.
 *
 *     hyperfine -w 3 'build-rel/bench/bare_reads CORPUS' \
 *         'build-rel/app/cli/cantabrix list --recurse CORPUS'
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char* buffer;
static size_t capacity;
static unsigned long files;
static unsigned long long bytes;

static void Walk(const char* folder)
{
    DIR* dir = opendir(folder);
    if (!dir)
        return;
    const struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        if (entry->d_name[0] == '.')
            continue;
        char path[4096];
        if ((size_t)snprintf(path, sizeof path, "%s/%s", folder, entry->d_name) >= sizeof path)
            continue;
        struct stat status;
        if (stat(path, &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            Walk(path);
            continue;
        }
        if (!S_ISREG(status.st_mode))
            continue;
        const int fd = open(path, O_RDONLY);
        if (fd < 0)
            continue;
        const size_t size = (size_t)status.st_size;
        if (size + 8 > capacity) {
            free(buffer);
            capacity = size + 8;
            buffer = malloc(capacity);
            if (!buffer) {
                close(fd);
                exit(1);
            }
        }
        const ssize_t n = read(fd, buffer, size);
        close(fd);
        if (n > 0) {
            ++files;
            bytes += (unsigned long long)n;
        }
    }
    closedir(dir);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: bare_reads FOLDER\n");
        return 2;
    }
    Walk(argv[1]);
    printf("%lu files, %llu bytes\n", files, bytes);
    free(buffer);
    return 0;
}
