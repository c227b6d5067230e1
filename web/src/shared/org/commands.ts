// Commands of the organisation directory and of the pay-sheet templates, declared as data next to their
// endpoints: what is sent (path, method, body, idempotency key), the confirmation phrase shown on success, and
// which cache prefixes are marked stale afterwards. A screen runs them through the shared command helper; the
// shape (`send`, `invalidates`) is the one that helper takes, with the phrase in `successPhrase`.
//
// Creations (customer, contract, site, post) carry the form's idempotency key, which lives as long as the form.
// Edits carry none: repeating an edit changes nothing.

import type { QueryClient, QueryKey } from '@tanstack/react-query';

import { request, type HttpMethod } from '@/shared/api/client';
import { queryString } from '@/shared/api/query-string';
import { invalidatePrefixes } from '@/shared/commands/invalidate';

import { checkedNorm, idSegment } from './api';
import { orgKeys } from './keys';
import type { PayrollTemplateOut, SiteTemplateIn, SiteTemplateOut, TemplateColumnsIn } from './templates';
import type {
  ContractIn,
  ContractOut,
  CustomerIn,
  CustomerOut,
  EmploymentTypeIn,
  EmploymentTypeOut,
  EmploymentTypePatch,
  LegalEntityOut,
  LegalEntityPatch,
  NormOut,
  NormOverrideIn,
  PostIn,
  PostOut,
  SiteIn,
  SiteOut,
  SitePatch,
  SiteTypeIn,
  SiteTypeOut,
  SiteTypePatch,
} from './types';

/** What goes over the wire. */
export interface OrgRequest {
  path: string;
  method: HttpMethod;
  body: unknown;
  /** Only for creations. */
  idempotencyKey?: string;
}

export interface OrgCommand<Input, Answer> {
  /** The request for this input and the form's key (commands that take no key ignore it). */
  describe: (input: Input, idempotencyKey: string) => OrgRequest;
  send: (input: Input, idempotencyKey: string) => Promise<Answer>;
  /** The confirmation shown on success. */
  successPhrase: string;
  /** Prefixes marked stale after a success. */
  invalidates: (input: Input, answer: Answer) => readonly QueryKey[];
  /** An entry to put into the cache at once, before the prefixes are marked stale. */
  writes?: (input: Input, answer: Answer) => { key: QueryKey; data: Answer };
}

function command<Input, Answer>(def: {
  describe: (input: Input, idempotencyKey: string) => OrgRequest;
  successPhrase: string;
  invalidates: readonly QueryKey[] | ((input: Input, answer: Answer) => readonly QueryKey[]);
  writes?: (input: Input, answer: Answer) => { key: QueryKey; data: Answer };
  /** Checks the answer (hours as decimal strings and the like) before anyone uses it. */
  check?: (answer: Answer) => Answer;
}): OrgCommand<Input, Answer> {
  const { invalidates, check } = def;
  return {
    describe: def.describe,
    send: async (input, key) => {
      const wire = def.describe(input, key);
      const answer = await request<Answer>(wire.path, {
        method: wire.method,
        body: wire.body,
        ...(wire.idempotencyKey === undefined ? {} : { idempotencyKey: wire.idempotencyKey }),
      });
      return check === undefined ? answer : check(answer);
    },
    successPhrase: def.successPhrase,
    invalidates: typeof invalidates === 'function' ? invalidates : () => invalidates,
    ...(def.writes === undefined ? {} : { writes: def.writes }),
  };
}

/**
 * What follows a successful command in the cache: its answer put where it belongs (when the command says so),
 * then its prefixes marked stale. For screens that run a command without the shared helper, and for tests.
 */
export async function settleOrgCommand<Input, Answer>(
  client: QueryClient,
  cmd: OrgCommand<Input, Answer>,
  input: Input,
  answer: Answer,
): Promise<void> {
  const entry = cmd.writes?.(input, answer);
  if (entry !== undefined) client.setQueryData(entry.key, entry.data);
  await invalidatePrefixes(client, cmd.invalidates(input, answer));
}

// The name of a legal entity appears on the site card, in the new-site form and in the pay-sheet header: the
// whole prefix is marked stale after any change of the directory, so all of them stay consistent.
const WHOLE_DIRECTORY: readonly QueryKey[] = [orgKeys.all];
// The columns of a pay sheet travel with its grid: refreshing only the directory would leave a grid of the old
// template next to the new caption.
const DIRECTORY_AND_PAYROLL: readonly QueryKey[] = [orgKeys.all, ['payroll']];

export const updateLegalEntity = command<{ id: string; patch: LegalEntityPatch }, LegalEntityOut>({
  describe: ({ id, patch }) => ({
    path: `/api/v1/legal-entities/${idSegment(id)}`,
    method: 'PATCH',
    body: patch,
  }),
  successPhrase: 'Юрлицо сохранено',
  invalidates: WHOLE_DIRECTORY,
});

export const createCustomer = command<CustomerIn, CustomerOut>({
  describe: (body, key) => ({ path: '/api/v1/customers', method: 'POST', body, idempotencyKey: key }),
  successPhrase: 'Заказчик заведён',
  invalidates: WHOLE_DIRECTORY,
});

export const createContract = command<ContractIn, ContractOut>({
  describe: (body, key) => ({ path: '/api/v1/contracts', method: 'POST', body, idempotencyKey: key }),
  successPhrase: 'Договор заведён',
  invalidates: WHOLE_DIRECTORY,
});

export const createSite = command<SiteIn, SiteOut>({
  describe: (body, key) => ({ path: '/api/v1/sites', method: 'POST', body, idempotencyKey: key }),
  successPhrase: 'Объект заведён',
  invalidates: WHOLE_DIRECTORY,
});

/** Also closes a site (`is_active` false): records are never deleted. */
export const updateSite = command<{ id: string; patch: SitePatch }, SiteOut>({
  describe: ({ id, patch }) => ({ path: `/api/v1/sites/${idSegment(id)}`, method: 'PATCH', body: patch }),
  successPhrase: 'Объект сохранён',
  invalidates: WHOLE_DIRECTORY,
});

/** A post changes the post list, the computed norm and the staffing of its site: the whole directory goes stale. */
export const createPost = command<{ siteId: string; post: PostIn }, PostOut>({
  describe: ({ siteId, post }, key) => ({
    path: `/api/v1/sites/${idSegment(siteId)}/posts`,
    method: 'POST',
    body: post,
    idempotencyKey: key,
  }),
  successPhrase: 'Пост заведён',
  invalidates: WHOLE_DIRECTORY,
});

export interface NormOverrideInput {
  siteId: string;
  year: number;
  month: number;
  body: NormOverrideIn;
}

/**
 * Sets (or with hours null removes) the manual norm of a month. The answer is the month's norm: it goes into the
 * cache at once, so the card shows the server's figure before the refetch completes.
 */
export const setNormOverride = command<NormOverrideInput, NormOut>({
  describe: ({ siteId, year, month, body }) => ({
    path: `/api/v1/sites/${idSegment(siteId)}/norm-override${queryString({ year, month })}`,
    method: 'PUT',
    body,
  }),
  check: checkedNorm,
  successPhrase: 'Норматив на месяц изменён',
  writes: ({ siteId, year, month }, answer) => ({ key: orgKeys.norm(siteId, year, month), data: answer }),
  invalidates: ({ siteId }) => [orgKeys.normsOfSite(siteId)],
});

export const createSiteType = command<SiteTypeIn, SiteTypeOut>({
  describe: (body) => ({ path: '/api/v1/site-types', method: 'POST', body }),
  successPhrase: 'Тип объекта сохранён',
  invalidates: WHOLE_DIRECTORY,
});

export const updateSiteType = command<{ id: string; patch: SiteTypePatch }, SiteTypeOut>({
  describe: ({ id, patch }) => ({
    path: `/api/v1/site-types/${idSegment(id)}`,
    method: 'PATCH',
    body: patch,
  }),
  successPhrase: 'Тип объекта сохранён',
  invalidates: WHOLE_DIRECTORY,
});

// The people registry is split into views by employment type.
const DIRECTORY_AND_PEOPLE: readonly QueryKey[] = [orgKeys.all, ['people']];

export const createEmploymentType = command<EmploymentTypeIn, EmploymentTypeOut>({
  describe: (body) => ({ path: '/api/v1/employment-types', method: 'POST', body }),
  successPhrase: 'Тип оформления сохранён',
  invalidates: DIRECTORY_AND_PEOPLE,
});

export const updateEmploymentType = command<{ id: string; patch: EmploymentTypePatch }, EmploymentTypeOut>({
  describe: ({ id, patch }) => ({
    path: `/api/v1/employment-types/${idSegment(id)}`,
    method: 'PATCH',
    body: patch,
  }),
  successPhrase: 'Тип оформления сохранён',
  invalidates: DIRECTORY_AND_PEOPLE,
});

export const setTemplateColumns = command<
  { templateId: string; body: TemplateColumnsIn },
  PayrollTemplateOut
>({
  describe: ({ templateId, body }) => ({
    path: `/api/v1/payroll/templates/${idSegment(templateId)}/columns`,
    method: 'PUT',
    body,
  }),
  successPhrase: 'Колонки шаблона сохранены',
  invalidates: DIRECTORY_AND_PAYROLL,
});

export const setSiteTemplate = command<{ siteId: string; body: SiteTemplateIn }, SiteTemplateOut>({
  describe: ({ siteId, body }) => ({
    path: `/api/v1/payroll/sites/${idSegment(siteId)}/template`,
    method: 'PUT',
    body,
  }),
  successPhrase: 'Шаблон объекта сохранён',
  invalidates: DIRECTORY_AND_PAYROLL,
});
