// The page's libjpeg: the decompression calls image/jpeg_reader.cpp makes, implemented over
// stb_image's JPEG decoder (web/jpeg). A stream stb_image cannot decode goes to the error exit, as
// libjpeg's fatal errors do. Only baseline and progressive JPEG with 1 or 3 components come out.
#pragma once

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char JSAMPLE;
typedef JSAMPLE* JSAMPROW;
typedef JSAMPROW* JSAMPARRAY;
typedef unsigned int JDIMENSION;
typedef int boolean;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define JPOOL_IMAGE 1

struct jpeg_common_struct;
typedef struct jpeg_common_struct* j_common_ptr;
struct jpeg_decompress_struct;
typedef struct jpeg_decompress_struct* j_decompress_ptr;

struct jpeg_error_mgr {
    void (*error_exit)(j_common_ptr cinfo);
};

struct jpeg_memory_mgr {
    JSAMPARRAY (*alloc_sarray)(j_common_ptr cinfo, int pool_id, JDIMENSION samplesperrow,
                               JDIMENSION numrows);
};

// What the decoder keeps between the calls (web/jpeg/jpeg_decode.cpp).
struct quorvel_jpeg_state;

// The fields every libjpeg object begins with, so a decompress object passes as a common one.
struct jpeg_common_struct {
    struct jpeg_error_mgr* err;
    struct jpeg_memory_mgr* mem;
    struct quorvel_jpeg_state* state;
};

struct jpeg_decompress_struct {
    struct jpeg_error_mgr* err;
    struct jpeg_memory_mgr* mem;
    struct quorvel_jpeg_state* state;
    JDIMENSION image_width;
    JDIMENSION image_height;
    int num_components;
    JDIMENSION output_width;
    JDIMENSION output_height;
    int output_components;
    JDIMENSION output_scanline;
};

struct jpeg_error_mgr* jpeg_std_error(struct jpeg_error_mgr* err);
void jpeg_create_decompress(j_decompress_ptr cinfo);
void jpeg_destroy_decompress(j_decompress_ptr cinfo);
void jpeg_stdio_src(j_decompress_ptr cinfo, FILE* infile);
void jpeg_mem_src(j_decompress_ptr cinfo, const unsigned char* inbuffer, unsigned long insize);
int jpeg_read_header(j_decompress_ptr cinfo, boolean require_image);
boolean jpeg_start_decompress(j_decompress_ptr cinfo);
JDIMENSION jpeg_read_scanlines(j_decompress_ptr cinfo, JSAMPARRAY scanlines, JDIMENSION max_lines);
boolean jpeg_finish_decompress(j_decompress_ptr cinfo);

#ifdef __cplusplus
}
#endif
